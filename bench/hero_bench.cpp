// Cost of the hero controller's step: N robot-sized characters walking and turning along the
// city's streets, among the colliders of the City prefab (pavement plates and their kerbs,
// buildings, lamp posts, trees, the landmarks). The controllers' own step (ground probe, step
// probes, velocity) is measured alone and inside a whole frame with its physics step.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/hero/HeroController.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The streets run along x and z through these (content/city/landmarks.json, "roads").
constexpr float kRoads[] = {-160, -80, 0, 80, 160};

struct City {
    testing_support::Harness h;
    std::vector<kits::HeroController*> heroes;

    explicit City(int count) {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
        engine::Time::setFixedDeltaTime(0.02f);
        // The city as its scene loads it, with only its static colliders left running: its
        // traffic, people and weather would cost their own.
        std::string error = h.load("City");
        auto* city = h.find("/Environment/City");
        if (!error.empty() || !city || !city->transform().find("Colliders")) {
            std::fprintf(stderr, "no city colliders: %s\n",
                         error.empty() ? "no Colliders group" : error.c_str());
            return;
        }
        for (const char* part : {"Traffic", "People", "Weather", "StreetLights", "Tiles"})
            if (auto* t = city->transform().find(part)) t->gameObject().setActive(false);
        for (int n = 0; n < count; ++n) {
            // Four abreast along each street, some close enough to the kerbs to meet them.
            float road = kRoads[n % 5];
            int k = n / 5;
            Vec3 at{road + (k % 4 - 1.5f) * 2.6f, 0.05f, -150 + (k / 4) * 12.0f + (k % 4) * 3};
            auto* o = GameObject::create("Hero");
            o->setActive(false);
            o->setLayer(11);
            o->transform().setPosition(at);
            auto* c = o->addComponent<engine::CapsuleCollider>();
            c->setRadius(0.675f);
            c->setHeight(3.6f);
            c->setCenter({0, 1.8f, 0});
            o->addComponent<engine::Rigidbody>()->setMass(400);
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
    if (city.heroes.empty()) return state.SkipWithError("no city to walk in");
    for (auto _ : state) {
        for (auto* hc : city.heroes) hc->fixedUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["perCharacter_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(city.heroes.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeroControllerStep)
    ->Arg(1)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same characters with everything a frame does for them: their step and the physics step.
void BM_HeroFrame(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    if (city.heroes.empty()) return state.SkipWithError("no city to walk in");
    for (auto _ : state) city.h.step(1, 0.02);
}
BENCHMARK(BM_HeroFrame)
    ->Arg(1)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
