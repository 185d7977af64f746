#include "app/Display.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/ProcessClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWarmUp.h"
#include "engine/render/SdlWindow.h"

namespace {

class SdlDisplay : public Display {
  public:
    SdlDisplay(std::unique_ptr<engine::SdlWindow> window, engine::RenderSystem& render, int fpsCap)
        : window_(std::move(window)), render_(render), fpsCap_(fpsCap) {
        next_ = Clock::now();
    }

    bool pumpEvents() override {
        auto events = window_->poll(eventSink);
        if (events.quit) return false;
        if (focusSink && events.focusLost != events.focusGained) focusSink(events.focusLost);
        if (!window_->inBackground()) return true;
        // In the background the loop stands still: no frames, no GL calls, until the window
        // is back or the game is closed.
        render_.setSuspended(true);
        if (backgroundSink) backgroundSink(true);
        while (window_->inBackground()) {
            events = window_->wait(250, eventSink);
            if (events.quit) return false;
        }
        std::string error;
        if (window_->restoreContext(error) && render_.backend()) {
            render_.backend()->contextLost();
            render_.warmUp()->forget();
        }
        render_.setSuspended(false);
        if (backgroundSink) backgroundSink(false);
        next_ = Clock::now();
        return true;
    }

    bool saveScreenshot(const std::string& file, std::string& error) override {
        return render_.saveScreenshot(file, error);
    }

    void waitForNextFrame() override {
        // --fps overrides the player's own cap.
        int cap = fpsCap_ > 0 ? fpsCap_ : engine::RenderSystem::frameRateCap;
        if (cap <= 0) return;
        next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        auto now = Clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else
            next_ = now;  // late: start counting again rather than rush to catch up
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<engine::SdlWindow> window_;
    engine::RenderSystem& render_;
    int fpsCap_;
    Clock::time_point next_;
};

}  // namespace

std::unique_ptr<Display> openDisplay(engine::Engine& engine, const Options& options, std::string& error) {
    // Screenshots read the last frame back; a frame drawn straight into the window is gone at the swap.
    bool keepFrames = !options.screenshot.empty() || !options.script.empty();
    engine::WindowOptions wo;
    wo.depthBuffer = !keepFrames;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.gles = options.gles;
    auto window = engine::SdlWindow::open(wo, error);
    if (!window) return nullptr;
    engine::registerRenderTypes();
    auto* windowPtr = window.get();
    auto backend = std::make_unique<engine::GlBackend>();
    backend->keepFrames = keepFrames;
    auto& render = engine.addSystem<engine::RenderSystem>(std::move(backend));
    // Start-up figures: when the first frame, and the first frame of each new scene (the main
    // menu is "GamePlay"'s), reached the screen.
    render.setPresenter([windowPtr, shown = std::string(), first = true]() mutable {
        windowPtr->swap();
        std::string scene = engine::SceneManager::activeSceneName();
        if (!first && scene == shown) return;
        char line[160];
        std::snprintf(line, sizeof line, "start-up: %s%s presented %.0f ms after start",
                      first ? "first frame, " : "", scene.c_str(), secondsSinceProcessStart() * 1e3);
        engine::log(line);
        first = false;
        shown = scene;
    });
    engine::ScriptPlayer::addAction("screenshot", 1, [](const engine::ScriptStep& s) -> std::string {
        std::string err;
        auto* rs = engine::RenderSystem::current();
        if (rs && rs->saveScreenshot(s.args[0], err)) return {};
        if (!rs) err = "no window";
        return "screenshot " + s.args[0] + " not saved: " + err;
    });
    return std::make_unique<SdlDisplay>(std::move(window), render, options.fpsCap);
}
