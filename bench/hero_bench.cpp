// Cost of the hero controller's step: N characters walking and turning through a street grid
// of static blocks with kerbs (the city's kind of colliders). The controllers' own step (ground
// probe, step probes, velocity) is measured alone and inside a whole frame with its physics step.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/hero/HeroController.h"
#include "kits/hero/HeroTypes.h"
#include "tests/support/Harness.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kBlocks = 8;         // per side
constexpr float kBlockSize = 24;   // a block with its pavement
constexpr float kStreet = 12;

void staticBox(const char* name, Vec3 centre, Vec3 size) {
    auto* o = GameObject::create(name);
    o->transform().setPosition(centre);
    o->addComponent<engine::BoxCollider>()->setSize(size);
}

struct City {
    testing_support::Harness h;
    std::vector<kits::HeroController*> heroes;

    explicit City(int count) {
        kits::registerHeroTypes();
        engine::addPhysics(h.engine());
        engine::Time::setFixedDeltaTime(0.02f);
        float span = kBlocks * (kBlockSize + kStreet);
        staticBox("Ground", {span / 2, -0.5f, span / 2}, {span + 40, 1, span + 40});
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < kBlocks; ++j) {
                float x = i * (kBlockSize + kStreet) + kBlockSize / 2, z = j * (kBlockSize + kStreet) + kBlockSize / 2;
                staticBox("Pavement", {x, 0.1f, z}, {kBlockSize, 0.2f, kBlockSize});  // the kerb
                staticBox("Building", {x, 10, z}, {kBlockSize - 6, 20, kBlockSize - 6});
            }
        for (int n = 0; n < count; ++n) {
            // Along the streets, some starting on the pavement's edge.
            int row = n % 32, col = n / 32;
            Vec3 at{row * (kBlockSize + kStreet) / 4 + 1, 0.3f, col * 3.1f + kBlockSize + 2};
            auto* o = GameObject::create("Hero");
            o->setActive(false);
            o->setLayer(11);
            o->transform().setPosition(at);
            auto* c = o->addComponent<engine::CapsuleCollider>();
            c->setRadius(0.4f);
            c->setHeight(1.8f);
            c->setCenter({0, 0.9f, 0});
            o->addComponent<engine::Rigidbody>()->setMass(80);
            auto* hc = o->addComponent<kits::HeroController>();
            hc->readInput = false;
            hc->v = 1;
            hc->mX = (n % 3 - 1) * 0.3f;
            o->setActive(true);
            heroes.push_back(hc);
        }
        h.step(50, 0.02);
    }
};

void BM_HeroControllerStep(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto* hc : city.heroes) hc->fixedUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["perCharacter_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(city.heroes.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeroControllerStep)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same characters with everything a frame does for them: their step and the physics step.
void BM_HeroFrame(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    for (auto _ : state) city.h.step(1, 0.02);
}
BENCHMARK(BM_HeroFrame)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
