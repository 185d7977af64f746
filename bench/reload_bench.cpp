// Cost of restarting a level: the frame in which "GamePlay" is built again from its file
// (everything the old scene had goes first), with the same systems a headless game run has.

#include <benchmark/benchmark.h>

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"

namespace {

void BM_GamePlayReload(benchmark::State& state) {
    testing_support::Harness h;
    auto& e = h.engine();
    registerAppTypes();
    e.addSystem<engine::NetSystem>();
    engine::addPhysics(e);
    engine::installAnim(e);
    e.addSystem<engine::RenderSystem>();
    engine::installAudio(e, false);
    engine::installInput(e, false);
    engine::installUi(e);
    if (auto err = h.load("GamePlay"); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    h.step(3);
    for (auto _ : state) {
        engine::SceneManager::load("GamePlay");
        h.step();  // the load lands at the end of this frame
        state.PauseTiming();
        h.step();  // the new scene's first frame: starts and first poses, not part of the reload
        state.ResumeTiming();
    }
    if (engine::SceneManager::activeSceneName() != "GamePlay") state.SkipWithError("GamePlay is not loaded");
}
BENCHMARK(BM_GamePlayReload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
