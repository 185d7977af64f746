#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/AppTypes.h"
#include "app/Display.h"
#include "app/LevelStart.h"
#include "app/Options.h"
#include "app/RunGame.h"
#include "app/TreePrinter.h"
#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/ResidentMemory.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/services/DesktopDeviceBridge.h"
#include "engine/store/Store.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/PlaytestBot.h"
#include "game/flow/StoreNotice.h"
#include "game/frontend/PlayerSettings.h"
#include "game/ui/GpUiManager.h"

#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif

namespace {
constexpr const char* kStartScene = "ConsentScene";  // the application's first scene
}

int runGame(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "steelwarden: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (opt.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("steelwarden %s\n", SW_VERSION);
        return 0;
    }

    if (!opt.dataDir.empty()) engine::Paths::setDataDir(opt.dataDir);
    if (!opt.contentDir.empty()) engine::Paths::setContentDir(opt.contentDir);
    if (engine::Paths::ensureDir(engine::Paths::stateDir()))
        engine::Log::openFile(engine::Paths::stateDir() + "/steelwarden.log");
    if (opt.seed) engine::Random::seed(*opt.seed);
    if (opt.level) {
        int records = levelRecordCount(error);
        if (records < 0) {
            std::fprintf(stderr, "steelwarden: cannot read the levels: %s\n", error.c_str());
            return 1;
        }
        if (*opt.level >= records) {
            std::fprintf(stderr, "steelwarden: --level %d: no such level (levels 0 to %d)\n", *opt.level,
                         records - 1);
            return 2;
        }
    }

    engine::Engine engine;
    registerAppTypes();
    engine.addSystem<engine::NetSystem>();
    engine::addPhysics(engine);
    engine::installAnim(engine);
    engine::Store::get();     // open (or repair) the settings store before anything reads it
    PlayerSettings::apply();  // the player's shadows and frame cap from the start

    std::unique_ptr<Display> display;
    if (!opt.headless) {
        display = openDisplay(engine, opt, error);
        if (!display) {
            std::fprintf(stderr, "steelwarden: cannot open a window: %s\n(try --headless)\n", error.c_str());
            return 2;
        }
        // A level entered directly, or from the menu, draws its first frame with all made.
        engine.sceneManager().preloadInLoadNow = true;
    } else {
        engine.addSystem<engine::RenderSystem>();  // cameras and screen rays work; nothing is drawn
        engine.sceneManager().finishAsyncInFrame = true;
    }

    engine::installAudio(engine, !opt.headless);  // after the window: no display, no sound device tried
    engine::installInput(engine, !opt.headless);  // windowed runs open the gamepads too
    engine::installUi(engine);
    // The desktop has no toast of its own: the device's toasts are drawn by the UI's.
    if (auto* desktop = dynamic_cast<engine::DesktopDeviceBridge*>(&engine::DeviceBridge::get()))
        desktop->onToast([](std::string_view text) { engine::Toast::show(std::string(text)); });
    engine.addSystem<StoreNotice>();
    if (display) {
        engine::Time::setRealTime(true);
        display->eventSink = [](const void* e) { engine::SdlInput::handleEvent(e); };
        // A window in the background or without the focus is not being played: play pauses
        // itself, silently, and the pause dialog waits for the player's return.
        auto pause = [](bool away) {
            if (auto* audio = engine::AudioSystem::find()) audio->setPaused(away);
            if (auto* hud = GpUiManager::active()) hud->OnApplicationPause(away);
        };
        display->backgroundSink = pause;
        display->focusSink = pause;
    }

    engine::ScriptPlayer* script = nullptr;
    if (!opt.script.empty()) {
        script = &engine.addSystem<engine::ScriptPlayer>();
        if (!script->loadFile(opt.script, error)) {
            std::fprintf(stderr, "steelwarden: %s\n", error.c_str());
            return 1;
        }
    }

    PlaytestBot* bot = nullptr;
    if (opt.autoplay) {
        StreetGraph streets;
        if (!streets.load(engine::Paths::contentDir() + "/city/layout.json", error))
            engine::log("bot: " + error + "; walking straight at its goals");
        bot = &engine.addSystem<PlaytestBot>(*opt.level, std::move(streets));
    }

    std::string first = opt.scene.empty() ? kStartScene : opt.scene;
    if (opt.level) {
        enterLevel(*opt.level);
        first = "GamePlay";
    }
    if (auto err = engine::SceneManager::loadNow(first)) {
        std::fprintf(stderr, "steelwarden: cannot start: %s\n", err->text().c_str());
        return 1;
    }

    engine.setCollectFrameStats(opt.stats);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
        double dt = opt.dt;
        if (display) {
            auto beforeEvents = Clock::now();
            if (!display->pumpEvents()) break;
            auto now = Clock::now();
            // pumpEvents blocks while the window is in the background: that time is not play.
            if (now - beforeEvents > std::chrono::milliseconds(250)) last += now - beforeEvents;
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        if (display) display->waitForNextFrame();
        if (engine.quitRequested()) break;
        if (script && script->finished()) break;
        // Headless without a limit or a script would spin forever on nothing.
        if (!display && !script && opt.frames < 0 && frame >= 1000000) break;
    }

    if (display && !opt.screenshot.empty() && !display->saveScreenshot(opt.screenshot, error))
        std::fprintf(stderr, "steelwarden: screenshot not saved: %s\n", error.c_str());
    bool quitByRequest = engine.quitRequested();
    engine.applicationQuit();
    if (opt.printTree) printTree(engine, stdout);
    if (opt.stats) {
        std::fputs(engine::FrameStats::describe(engine.frameStats().summary()).c_str(), stdout);
        std::printf("memory: resident %.0f MB, peak %.0f MB\n", engine::ResidentMemory::currentMb(),
                    engine::ResidentMemory::peakMb());
        auto textures = engine::Texture::census();
        std::printf("textures: %d alive, %d uploaded, %.1f MB\n", textures.count, textures.uploaded,
                    textures.uploadedMb);
    }
    engine::Store::closeGlobal();

    int status = 0;
    if (bot) status = bot->finished() ? bot->result() : 1;
    if (script) {
        for (auto& line : script->report()) std::fprintf(stderr, "FAILED %s\n", line.c_str());
        if (script->failures() > 0) status = 1;
        // Steps the run never reached are not passes: only a quit may end a script early.
        if (auto* step = script->nextStep(); step && !quitByRequest) {
            std::fprintf(stderr, "FAILED %s:%d: %s: the run ended before this step (%zu step(s) not run)\n",
                         opt.script.c_str(), step->line, step->action.c_str(), script->stepsLeft());
            status = 1;
        }
    }
    return status;
}
