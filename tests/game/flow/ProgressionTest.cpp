/*
 * Checks what finishing a level leaves in the store and where the end-of-level buttons lead. The
 * tests start a level, open its end dialog through the HUD or the hub, then read LevelsUnlocked
 * and coins back; some also press a button and step the engine so that the scene reloads. Stored
 * values survive from case to case within a test, so the completion cases write their own starting
 * values.
 */
#include "engine/core/SceneManager.h"
#include "game/flow/LevelEndHandler.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

class Progression : public LevelFixture {
  protected:
    int stored(const char* key, int def = 0) { return engine::Store::get().getInt(key, def); }
    // Looked up on each call, because a pressed button reloads the scene and the component with
    // it.
    LevelEndHandler& buttons() { return *h.component<LevelEndHandler>("/gpUiManager"); }
};

struct Completion {
    int unlockedBefore, level;
    int unlockedAfter;
};

// Progress is written when the dialog opens and kept across the reload that any button makes.
TEST_F(Progression, CompletingALevelUnlocksOnlyTheNextOfTheNewestAndAlwaysPays) {
    // In each row the expected value is the larger of the two numbers before it: 2 and 3 give 3, 5
    // and 3 give 5.
    const Completion cases[] = {
        {2, 3, 3},     // the newest level: one more card
        {3, 3, 3},     // replayed: nothing unlocked
        {5, 3, 5},     // an older level
        {9, 10, 10},   // the last story level
        {10, 10, 10},  // nothing raises it further
        {0, 1, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("LevelsUnlocked " + std::to_string(c.unlockedBefore) + ", level " +
                     std::to_string(c.level));
        engine::Store::get().setInt("LevelsUnlocked", c.unlockedBefore);
        // Reset for each case, so the reward of 50 gives 170 whether or not the level was played
        // before.
        engine::Store::get().setInt("coins", 120);
        enter(c.level);
        play(1.1);
        hud().ShowLevelCompleteDialogue();
        EXPECT_EQ(stored("LevelsUnlocked"), c.unlockedAfter);
        EXPECT_EQ(stored("coins"), 170);
        EXPECT_EQ(h.component<engine::Text>("/gpUiManager/levelCompleteDialogue/Panel/CoinText")->text,
                  "170");
        EXPECT_EQ(active("/gpUiManager/levelCompleteDialogue/Panel/levelCompleteDialogue10Dialogue"),
                  c.level > 9);
        EXPECT_EQ(active("/gpUiManager/levelCompleteDialogue/Panel/levelCompleteDia"), c.level <= 9);
        buttons().RestartClicked();
        // The reload happens in this step, since the fixture lets asynchronous loads finish within
        // a frame.
        h.step();
        EXPECT_EQ(stored("LevelsUnlocked"), c.unlockedAfter) << "kept across the reload";
        EXPECT_EQ(stored("coins"), 170);
    }
}

TEST_F(Progression, TheTutorialEndUnlocksAndPaysOnce) {
    engine::Store::get().setInt("LevelsUnlocked", -1);  // the tutorial's own card index
    enter(0);
    play(1.1);
    hub().TutuorialEnd();
    // The second call must change nothing: LevelsUnlocked goes from -1 to 0 and not to 1, coins to
    // 50 and not 100.
    hub().TutuorialEnd();
    EXPECT_EQ(stored("LevelsUnlocked"), 0);
    EXPECT_EQ(stored("coins"), 50);
    EXPECT_TRUE(active("/gpUiManager/tutorialEndDialogue"));
    EXPECT_FALSE(active("/gpUiManager/tutorialEndDialogue/Panel/CoinReward2"));
    play(2.1);
    EXPECT_TRUE(active("/gpUiManager/tutorialEndDialogue/Panel/CoinReward2"));
    EXPECT_EQ(AnalyticsRecord::events.size(), 0u) << "no analytics event for the tutorial";
}

struct Button {
    const char* name;
    int level;
    bool videoLevel;
    const char* press;  // "next", "home", "restart"
    const char* opens;  // what the reloaded scene shows
    int levelAfter;
};

TEST_F(Progression, NextHomeAndRestartReloadIntoTheRightPlace) {
    const Button cases[] = {
        {"next after level 4 starts level 5", 4, false, "next", "game", 5},
        {"next at the last story level replays it", 10, false, "next", "game", 10},
        {"next after a video level returns to the menu", 6, true, "next", "menu", 6},
        {"home after a level opens the main menu", 3, false, "home", "menu", 3},
        {"restart plays the same level", 7, false, "restart", "game", 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsRecord::events.clear();
        // Without this, the interstitial of an earlier case would satisfy the check for "next".
        adsSeen->calls.clear();
        GameConstants::isWatchVideoLevel = c.videoLevel;
        enter(c.level);
        play(1.1);
        hud().ShowLevelFailDialogue();
        // A slowed clock, to show that whichever button is pressed puts the scale back to 1.
        engine::Time::setTimeScale(0.3f);
        std::string p = c.press;
        if (p == "next") buttons().NextClicked();
        if (p == "home") buttons().HomeClicked();
        if (p == "restart") buttons().RestartClicked();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
        h.step(2);
        EXPECT_EQ(GameConstants::currentLevel, c.levelAfter);
        std::string opens = active("/gpManager") ? "game" : active("/MainMenu") ? "menu" : "other";
        EXPECT_EQ(opens, c.opens);
        if (p == "restart") {
            EXPECT_EQ(AnalyticsRecord::count("Progression_Normal:Level_(7):Level_(7)_Restarted"), 1);
            EXPECT_TRUE(LevelHandler::retryClicked) << "the short start is still to come";
        }
        if (p == "next") {
            EXPECT_NE(std::find(adsSeen->calls.begin(), adsSeen->calls.end(), "showInterstitial 4"),
                      adsSeen->calls.end());
        }
        EXPECT_FALSE(GameConstants::isWatchVideoLevel);
        GameConstants::isWatchVideoLevel = false;
        // Still true after a restart, as two steps end before the short start consumes it; the
        // flag is static and would shorten the next case's start.
        LevelHandler::retryClicked = false;
    }
}

TEST_F(Progression, AFailedLevelChangesNoStoredKey) {
    // Completing level 5 would raise this to 5, so an unchanged 4 shows that failing does not
    // unlock.
    engine::Store::get().setInt("LevelsUnlocked", 4);
    engine::Store::get().setInt("coins", 30);
    enter(5);
    play(1.1);
    hud().ShowLevelFailDialogue();
    EXPECT_EQ(stored("LevelsUnlocked"), 4);
    EXPECT_EQ(stored("coins"), 30);
    EXPECT_EQ(AnalyticsRecord::count("Progression_Normal:Level_(5):Level_(5)_Failed"), 1);
}

TEST_F(Progression, CoinsAtTheTopOfTheRangeDoNotWrap) {
    // Seven below the largest int: adding 50 would pass the limit by 43, and the sum has to stop
    // at 2147483647.
    engine::Store::get().setInt("coins", 2147483640);
    enter(2);
    play(1.1);
    hud().ShowLevelCompleteDialogue();
    EXPECT_EQ(stored("coins"), 2147483647);
}

}  // namespace
