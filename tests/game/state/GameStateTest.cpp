/*
 * Pins down the shared game state and the names under which it is saved or reported. Compile-time
 * checks hold the field types and preference keys; the tests cover the starting values,
 * resetGameState(), the analytics event text and the defaults read from an empty store. The
 * GameConstants fields are static and shared by the tests here, so the check of starting values
 * comes before the test that alters them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

#include "engine/store/Store.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"
#include "game/state/GameState.h"
#include "game/state/MyPlayerPrefs.h"

namespace {

// The types other code and the stored forms depend on.
static_assert(std::is_same_v<decltype(GameConstants::currentLevel), int32_t>);
static_assert(std::is_same_v<decltype(GameConstants::reasonOfFailure), int32_t>);
static_assert(std::is_same_v<decltype(GameConstants::gameStartTime), int64_t>);
static_assert(std::is_same_v<decltype(GameConstants::difference), TimeSpan>);
static_assert(std::is_same_v<decltype(GameConstants::hitPointsLeft), float>);

// Reads the fields as they were initialised and sets nothing itself, so it depends on no earlier
// test in the process having left them changed.
TEST(GameConstants, StartsWithTheValuesOfApplicationStart) {
    EXPECT_EQ(GameConstants::currentLevel, 0);
    EXPECT_EQ(GameConstants::TotalLevels, 10);
    EXPECT_TRUE(GameConstants::isJoystick);
    // The flags are joined with or, so one that is true fails the check without saying which.
    EXPECT_FALSE(GameConstants::PlayLevel || GameConstants::TakeToSs || GameConstants::takeToMm ||
                 GameConstants::gameJustStarted || GameConstants::levelComplete ||
                 GameConstants::levelFailed || GameConstants::isFps || GameConstants::isFlying ||
                 GameConstants::updateTimeSpan);
    EXPECT_EQ(GameConstants::difference, TimeSpan());
}

TEST(GameConstants, ResetGameStateUndoesWhatAPlayedLevelLeftBehind) {
    // Every value set here differs from its starting value, so a field that the reset forgets
    // would show up below.
    GameConstants::currentLevel = 7;
    GameConstants::isJoystick = false;
    GameConstants::PlayLevel = GameConstants::levelFailed = GameConstants::isFps = true;
    GameConstants::reasonOfFailure = 1;
    GameConstants::hitPointsLeft = 40;
    GameConstants::difference = TimeSpan(90061);
    resetGameState();
    EXPECT_EQ(GameConstants::currentLevel, 0);
    EXPECT_TRUE(GameConstants::isJoystick);
    EXPECT_FALSE(GameConstants::PlayLevel || GameConstants::levelFailed || GameConstants::isFps);
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_EQ(GameConstants::hitPointsLeft, 0.0f);
    EXPECT_EQ(GameConstants::difference, TimeSpan());
}

TEST(AnalyticsStrings, ProgressionEventsRepeatTheLevelNumberWithoutSeparators) {
    using P = AnalyticsStrings::Progression;
    struct Case {
        int level;
        P what;
        const char* text;
    };
    // The level number appears twice, each time in parentheses and without padding, and the event
    // name follows the second after an underscore. Levels 10 and 12 cover two digits.
    const Case cases[] = {
        {12, P::Restarted, "Progression_Normal:Level_(12):Level_(12)_Restarted"},
        {3, P::Completed, "Progression_Normal:Level_(3):Level_(3)_Completed"},
        {1, P::Started, "Progression_Normal:Level_(1):Level_(1)_Started"},
        {10, P::Failed, "Progression_Normal:Level_(10):Level_(10)_Failed"},
        {7, P::Paused, "Progression_Normal:Level_(7):Level_(7)_Paused"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsStrings::progression(c.level, c.what), c.text);
}

TEST(StoredKeys, AFreshInstallationReadsTheDefaults) {
    std::string dir = (std::filesystem::temp_directory_path() / "sw-state-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        // A store of its own in a temporary directory, not the global one. The inner block
        // destroys it before the directory is removed.
        engine::Store store(dir + "/settings.sqlite");
        struct IntCase {
            std::string_view key;
            int fallback;
            int expected;
        };
        // The store has no defaults of its own: for an absent key it returns the fallback that the
        // caller passes. That is how one health pack, but no coins, comes out of an empty file.
        const IntCase ints[] = {
            {MyPlayerPrefs::coins, 0, 0},
            {MyPlayerPrefs::LevelsUnlocked, 0, 0},
            {MyPlayerPrefs::healthPacks, 1, 1},
        };
        for (const auto& c : ints) EXPECT_EQ(store.getInt(c.key, c.fallback), c.expected) << c.key;
        EXPECT_FLOAT_EQ(store.getFloat(MyPlayerPrefs::musicValue, 0.4f), 0.4f);
        EXPECT_FLOAT_EQ(store.getFloat(MyPlayerPrefs::fxValue, 0.8f), 0.8f);
        EXPECT_FALSE(store.hasKey("differnce"));
        // No fallback is given here, so what an absent string reads as must itself parse to a zero
        // span.
        EXPECT_EQ(TimeSpan::parse(store.getString("differnce")), TimeSpan());
    }
    std::filesystem::remove_all(dir);
}

// These strings are the keys in players' saved settings. Renaming one would leave the old value
// behind unread, so a change stops the build.
static_assert(MyPlayerPrefs::musicValue == "musicValue" && MyPlayerPrefs::fxValue == "fxValue" &&
              MyPlayerPrefs::LevelsUnlocked == "LevelsUnlocked" && MyPlayerPrefs::coins == "coins" &&
              MyPlayerPrefs::healthPacks == "healthPacks" &&
              MyPlayerPrefs::playingForTheFirstTime == "playingForTheFirstTime" &&
              MyPlayerPrefs::robot1 == "robot1" && MyPlayerPrefs::robot4 == "robot4");

}  // namespace
