// Reload soak: the game's engine set up as a headless run has it, "GamePlay" loaded again and
// again with a frame between loads, resident memory sampled along the way. Fails when memory
// after the first hundred reloads (caches filled, pools grown) keeps growing by 5 % or more:
// something is kept per load.
//
//   reload_soak [RELOADS] [SAMPLE_EVERY]     (default 10000, 1000)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"

namespace {

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    long reloads = argc > 1 ? std::atol(argv[1]) : 10000;
    long every = argc > 2 ? std::atol(argv[2]) : 1000;
    if (reloads < 200 || every < 1) {
        std::fprintf(stderr, "reload_soak: needs at least 200 reloads and a sample interval\n");
        return 2;
    }
    char dir[] = "/tmp/sw_reload_soak_XXXXXX";
    if (!mkdtemp(dir)) return 2;
    engine::Paths::setDataDir(dir);
    engine::Log::setEcho(false);

    engine::Engine engine;
    registerAppTypes();
    engine.addSystem<engine::NetSystem>();
    engine::addPhysics(engine);
    engine::installAnim(engine);
    engine::Store::get();
    engine.addSystem<engine::RenderSystem>();
    engine.sceneManager().finishAsyncInFrame = true;
    engine::installAudio(engine, false);
    engine::installInput(engine, false);
    engine::installUi(engine);

    long base = 0;
    for (long i = 1; i <= reloads; ++i) {
        auto& roots = engine.scene().roots();
        engine::Ref<engine::GameObject> before(roots.empty() ? nullptr : roots.front().get());
        if (auto err = engine::SceneManager::loadNow("GamePlay")) {
            std::fprintf(stderr, "reload_soak: reload %ld: %s\n", i, err->text().c_str());
            return 1;
        }
        if (before || engine.scene().roots().empty()) {
            std::fprintf(stderr, "reload_soak: reload %ld did not replace the scene's objects\n", i);
            return 1;
        }
        engine.frame(1.0 / 60.0);
        if (i % 500 == 0) engine::Log::clear();  // the record is capped; this keeps it out of the figures
        if (i == 100) base = residentKb();
        if (i == 100 || i % every == 0)
            std::printf("reload %6ld  resident %7ld KB  roots %zu\n", i, residentKb(),
                        engine.scene().roots().size());
    }
    long last = residentKb();
    double growth = 100.0 * (last - base) / base;
    std::printf("after reload 100: %ld KB, after reload %ld: %ld KB, growth %.2f %%\n", base, reloads, last,
                growth);
    engine::Store::closeGlobal();
    std::filesystem::remove_all(dir);
    if (growth >= 5.0) {
        std::fprintf(stderr, "reload_soak: resident memory grew %.2f %% after the first hundred reloads\n",
                     growth);
        return 1;
    }
    return 0;
}
