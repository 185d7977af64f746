#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/RecordingAdService.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

// Counts the frames handed to the screen, and those that drew something on the overlay.
struct CountingBackend : engine::RenderBackend {
    int frames = 0, withOverlay = 0;
    void draw(const engine::RenderFrame& f) override {
        ++frames;
        withOverlay += !f.overlay.batches.empty();
    }
    bool readPixels(int&, int&, std::vector<uint8_t>&, std::string& error) override {
        error = "not kept";
        return false;
    }
    void contextLost() override {}
};

// The main scene loads behind the splash's loading screen, a slice a frame: the screen goes on
// being drawn, every frame, until the main scene replaces it.
TEST(SplashLoad, TheLoadingScreenKeepsPresentingFramesWhileTheMainSceneLoads) {
    registerMainSceneTypes();
    testing_support::Harness h;
    engine::Store::closeGlobal();  // this test's data folder
    engine::AdService::install(std::make_unique<engine::RecordingAdService>());
    auto& e = h.engine();
    engine::addPhysics(e);
    engine::installAnim(e);
    auto backend = std::make_unique<CountingBackend>();
    auto* screen = backend.get();
    e.addSystem<engine::RenderSystem>(std::move(backend));
    engine::installAudio(e, false);
    engine::installInput(e, false);
    engine::installUi(e);
    // Nothing in a frame but the least: the load's slices show at any machine speed.
    e.sceneManager().sliceBudget = {};

    ASSERT_EQ(h.load("SplashScene"), "");
    // The movie, then the loading screen and its wait; then the load starts.
    for (int i = 0; i < 60 * 20 && e.sceneManager().async.empty(); ++i) h.step();
    ASSERT_FALSE(e.sceneManager().async.empty()) << "the splash never started loading";
    auto op = e.sceneManager().async.front();
    EXPECT_EQ(op->sceneName(), "GamePlay");

    int frames = 0, drawnBefore = screen->frames, overlaidBefore = screen->withOverlay;
    bool loadingShown = true;
    float lastProgress = 0;
    bool progressRose = true;
    for (; frames < 100000 && !op->isDone(); ++frames) {
        if (auto* loading = h.find("/SplashCanvas/Loading"))
            loadingShown = loadingShown && loading->activeInHierarchy();
        if (frames % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the parse's thread
        h.step();
        progressRose = progressRose && op->progress() >= lastProgress;
        lastProgress = op->progress();
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "GamePlay");
    EXPECT_GT(frames, 100) << "the main scene's hundreds of components, one a frame";
    EXPECT_EQ(screen->frames - drawnBefore, frames) << "a frame drawn for every frame of the load";
    EXPECT_EQ(screen->withOverlay - overlaidBefore, frames) << "the loading screen on each";
    EXPECT_TRUE(loadingShown);
    EXPECT_TRUE(progressRose);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    engine::Store::closeGlobal();
}

}  // namespace
