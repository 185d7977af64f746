// Cost of a fight: the "Arena" scene (the robot, ten melee enemies chasing and striking it, five
// shooters aiming and firing, the city block) stepped headless with its physics and every
// behaviour, without rendering; BM_ArenaFrameAnimated adds the animation system (the people's
// vertex-animated bodies blended on the CPU), which the logic figure leaves out. Arg 15 is the scene as it
// stands; larger numbers add more of the same enemies (two melee for each shooter) in rings round the robot.
// One iteration is one 1/60 s frame, measured once the enemies have had two seconds to close in.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kSceneEnemies = 15;

struct Arena {
    testing_support::Harness h;

    Arena(int enemies, bool animated) {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
        if (animated) engine::installAnim(h.engine());
        engine::Time::setFixedDeltaTime(0.02f);
        if (auto e = h.load("Arena"); !e.empty()) throw std::runtime_error(e);
        const char* melee[] = {"EnemyCriminalMale", "EnemyOfficerMale", "EnemyCriminalFemale"};
        for (int i = 0; i < enemies - kSceneEnemies; ++i) {
            bool gunman = i % 3 == 2;
            std::string name = gunman ? "ShooterCriminal" : melee[i % 3];
            auto* t = engine::Prefabs::get(name);
            if (!t) throw std::runtime_error("no prefab " + name);
            float a = 2.399963f * i;  // golden-angle spiral: even spacing at any count
            float r = 14 + 0.9f * std::sqrt(static_cast<float>(i)) * 3;
            engine::Vec3 at{r * std::sin(a), 0, r * std::cos(a)};
            engine::Instantiate(*t, at, engine::Quat::euler({0, a * 57.29578f + 180, 0}));
        }
        h.runFor(2);
    }
};

void run(benchmark::State& state, bool animated) {
    Arena arena(static_cast<int>(state.range(0)), animated);
    for (auto _ : state) arena.h.step(1, 1.0 / 60);
    state.counters["enemies"] = static_cast<double>(state.range(0));
}
void BM_ArenaFrame(benchmark::State& state) {
    run(state, false);
}
void BM_ArenaFrameAnimated(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_ArenaFrame)->Arg(15)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ArenaFrameAnimated)->Arg(15)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
