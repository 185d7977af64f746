// Cost of a physics step in a busy level: 500 moving bodies, 200 trigger zones each holding one
// of them, and 1,000 ray casts a step (enemies probing the ground and looking for the player).
// Each iteration is one frame that holds exactly one physics step.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Harness.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kBodies = 500;
constexpr int kZones = 200;
constexpr int kRays = 1000;
constexpr int kSide = 23;  // bodies per row
constexpr float kSpacing = 3;

// Walks its body around a small circle, as an enemy pacing on the spot would.
struct Pacer : engine::Behaviour {
    engine::Rigidbody* rb = nullptr;
    float phase = 0;
    void start() override { rb = getComponent<engine::Rigidbody>(); }
    void fixedUpdate() override {
        phase += engine::Time::deltaTime() * 2;
        Vec3 v = rb->velocity();
        rb->setVelocity({std::cos(phase) * 0.4f, v.y, std::sin(phase) * 0.4f});
    }
};

struct Zone : engine::Behaviour {
    long stays = 0;
    void onTriggerStay(engine::Collider&) override { ++stays; }
};

struct Prober : engine::Behaviour {
    long hits = 0;
    void fixedUpdate() override {
        for (int i = 0; i < kRays; ++i) {
            float x = static_cast<float>(i % kSide) * kSpacing + 0.3f;
            float z = static_cast<float>((i / kSide) % kSide) * kSpacing + 0.3f;
            // Half look down for the ground, half look along the rows.
            bool down = i % 2 == 0;
            Vec3 origin{x, down ? 5.0f : 1.0f, z};
            Vec3 dir = down ? Vec3{0, -1, 0} : Vec3{1, 0, 0.1f};
            hits += engine::Physics::raycast(origin, dir, down ? 10.0f : 30.0f);
        }
    }
};

struct Level {
    testing_support::Harness h;
    Level() {
        engine::addPhysics(h.engine());
        engine::Time::setFixedDeltaTime(0.02f);
        auto* ground = GameObject::create("Ground");
        ground->transform().setPosition({40, -0.5f, 40});
        ground->addComponent<engine::BoxCollider>()->setSize({200, 1, 200});
        for (int i = 0; i < kBodies; ++i) {
            Vec3 at{static_cast<float>(i % kSide) * kSpacing, 1, static_cast<float>(i / kSide) * kSpacing};
            auto* o = GameObject::create("Enemy");
            o->setActive(false);
            o->transform().setPosition(at);
            auto* capsule = o->addComponent<engine::CapsuleCollider>();
            capsule->setRadius(0.3f);
            capsule->setHeight(2);
            o->addComponent<engine::Rigidbody>()->setFreezeRotation(true);
            o->addComponent<Pacer>();
            o->setActive(true);
            if (i < kZones) {
                auto* z = GameObject::create("Zone");
                z->transform().setPosition(at);
                auto* box = z->addComponent<engine::BoxCollider>();
                box->setSize({2.5f, 3, 2.5f});
                box->setIsTrigger(true);
                z->addComponent<Zone>();
            }
        }
        GameObject::create("Prober")->addComponent<Prober>();
        h.step(50, 0.02);  // settle on the ground
    }
};

void BM_BusyPhysicsStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.h.step(1, 0.02);
    auto* w = engine::Physics::world();
    state.counters["bodies"] = static_cast<double>(w->bodyCount());
    state.counters["triggerPairs"] = static_cast<double>(w->triggerPairCount());
}
BENCHMARK(BM_BusyPhysicsStep)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The thousand ray casts alone, against the same level.
void BM_ThousandRaycasts(benchmark::State& state) {
    Level level;
    auto* prober = engine::find("Prober")->getComponent<Prober>();
    for (auto _ : state) prober->fixedUpdate();
    benchmark::DoNotOptimize(prober->hits);
}
BENCHMARK(BM_ThousandRaycasts)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
