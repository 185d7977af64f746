#pragma once
// The real main scene set up for a level, as the level selection starts it: fake adverts, a fresh
// store, the game state of a new run.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RecordingAdService.h"
#include "engine/store/Store.h"
#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelHandler.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "game/state/GameConstants.h"
#include "game/ui/GpUiManager.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

// Records every analytics event.
struct AnalyticsRecord : engine::AnalyticsService {
    static inline std::vector<std::string> events;
    void designEvent(std::string_view e) override { events.emplace_back(e); }
    void customEvent(std::string_view) override {}
    static int count(const std::string& e) {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::Store::closeGlobal();
        auto ads = std::make_unique<engine::RecordingAdService>();
        adsSeen = ads.get();
        engine::AdService::install(std::move(ads));
        engine::AnalyticsService::install(std::make_unique<AnalyticsRecord>());
        AnalyticsRecord::events.clear();
        GameConstants::TakeToSs = GameConstants::takeToMm = GameConstants::isWatchVideoLevel = false;
        GameConstants::isFps = GameConstants::isShowingWarning = false;
        GameConstants::gameJustStarted = true;
        LevelHandler::retryClicked = false;
        engine::Time::setTimeScale(1);
        h.engine().sceneManager().finishAsyncInFrame = true;
        engine::installInput(h.engine(), false);
    }
    void TearDown() override { engine::Store::closeGlobal(); }

    // Loads "GamePlay" for level n; the scene's start-up consumes PlayLevel.
    void enter(int level) {
        GameConstants::currentLevel = level;
        GameConstants::PlayLevel = true;
        ASSERT_EQ(h.load("GamePlay"), "");
    }
    // Runs until `seconds` of game time have passed at a fixed frame length.
    void play(double seconds, double dt = 0.01) {
        double end = engine::Time::time() + seconds - 1e-9;
        while (engine::Time::time() < end) h.step(1, dt);
    }
    GpUiManager& hud() { return *h.component<GpUiManager>("/gpUiManager"); }
    GamePlayManager& hub() { return *h.component<GamePlayManager>("/gpManager"); }
    bool active(const std::string& path) {
        auto* o = h.find(path);
        return o && o->activeInHierarchy();
    }
    // Skips the cut scene and closes the objective: the player has the controls.
    void takeControls() {
        hub().ShowLevelObjective();
        auto* ok = h.find("/gpUiManager/objectiveDialogue");
        ASSERT_TRUE(ok && ok->activeSelf());
        ok->getComponent<ObjectiveDialogueHandler>()->OkButtonClicked();
    }

    testing_support::Harness h;
    engine::RecordingAdService* adsSeen = nullptr;
};
