/*
 * Calls the level selection's button handlers directly and checks the result in GameConstants, in
 * the recorded advert, device and analytics calls, and in the active flags of cards and pages.
 * Stored progress has to be written before levelSelection() builds the screen, because the locks
 * are set in the frame it steps. The video tests work in two stages, the offer and then
 * completeRewardedVideo, and the level may start only after the second.
 */
#include "FrontEndFixture.h"
#include "game/state/MyPlayerPrefs.h"

namespace {

using LevelSelection = FrontEndFixture;

// Levels count from 1, so level must lie between 1 and the number of cards. A card with only one
// of its two overlays active does not count as locked.
bool locked(LevelSelectionScript* ls, int level) {
    auto* card = ls->levelCards[static_cast<size_t>(level - 1)].get();
    return card->children()[0]->activeSelf() && card->children()[1]->activeSelf();
}

TEST_F(LevelSelection, CardsBeyondTheStoredProgressAreLocked) {
    struct Case {
        int stored;  // -1: absent
        int cards;
        int firstLocked;  // cards + 1: none
    };
    // A stored value n opens levels 1 to n + 1, so the first locked one is n + 2: 3 stored gives
    // 5. Absent and negative values count as 0. With 10 stored, 10 cards leave none locked (11),
    // while 17 cards lock from 12.
    const Case cases[] = {{-1, 17, 2},  {0, 17, 2},   {3, 17, 5}, {10, 10, 11},
                          {10, 17, 12}, {40, 17, 18}, {-5, 17, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("LevelsUnlocked " + std::to_string(c.stored) + ", " + std::to_string(c.cards) +
                     " cards");
        if (c.stored == -1)
            store().deleteKey(MyPlayerPrefs::LevelsUnlocked);
        else
            store().setInt(MyPlayerPrefs::LevelsUnlocked, c.stored);
        auto* ls = levelSelection(c.cards);
        for (int level = 1; level <= c.cards; ++level)
            EXPECT_EQ(locked(ls, level), level >= c.firstLocked) << level;
        // The old screen goes before the next case builds its own, so two never run side by side.
        engine::Destroy(&ls->gameObject());
        h.step();
    }
}

TEST_F(LevelSelection, AnUnlockedCardStartsItsLevelALockedOneDoesNot) {
    // Opens levels 1 to 3, which makes 3 the last open card and 4 the first locked one.
    store().setInt(MyPlayerPrefs::LevelsUnlocked, 2);
    auto* ls = levelSelection(17);
    // The locked card comes first because the recorder keeps its calls: after a successful start,
    // the check that no advert was shown could not hold.
    ls->LevelCardClicked(4);
    EXPECT_FALSE(GameConstants::PlayLevel) << "level 4 is locked";
    EXPECT_FALSE(called("showInterstitial 5"));
    ls->LevelCardClicked(3);
    EXPECT_TRUE(GameConstants::PlayLevel);
    EXPECT_EQ(GameConstants::currentLevel, 3);
    EXPECT_TRUE(LevelSelectionScript::startGameLoading);
    EXPECT_TRUE(called("showInterstitial 5"));
    // Stops the test here if nothing was recorded, since front() on an empty vector is undefined.
    ASSERT_FALSE(analyticsSeen->entries.empty());
    EXPECT_EQ(analyticsSeen->entries.front().event, "Progression_Normal:Level_(3):Level_(3)_Started");
}

TEST_F(LevelSelection, AVideoOfferStartsTheLastOfferedLevelOnceTheVideoIsWatched) {
    auto* ls = levelSelection(17);
    // Two offers are made before any video ends. The later one replaces the earlier, so the single
    // completed video starts 9 and not 7.
    ls->watchVideoToPlay(7);
    ls->watchVideoToPlay(9);
    EXPECT_TRUE(called("showRewardedVideo 6"));
    EXPECT_TRUE(called("loadRewardedVideo 6"));
    EXPECT_FALSE(GameConstants::PlayLevel) << "nothing starts before the video ends";
    adsSeen->completeRewardedVideo(6);
    EXPECT_TRUE(GameConstants::PlayLevel);
    EXPECT_EQ(GameConstants::currentLevel, 9);
    EXPECT_TRUE(GameConstants::isWatchVideoLevel);
    EXPECT_FALSE(ls->gameObject().activeSelf()) << "the screen hides itself";
}

TEST_F(LevelSelection, WithNoVideoReadyTheToastShowsAndNothingElseChanges) {
    adsSeen->videoReady = false;
    auto* ls = levelSelection(17);
    ls->watchVideoToPlay(5);
    EXPECT_EQ(bridgeSeen->calls,
              std::vector<std::string>{"showToast No Video is Available, Please Try Later."});
    EXPECT_FALSE(called("showRewardedVideo 6"));
    EXPECT_TRUE(called("loadRewardedVideo 6"));
    adsSeen->completeRewardedVideo(6);  // a video finishing later was not this offer's
    EXPECT_FALSE(GameConstants::PlayLevel);
}

TEST_F(LevelSelection, AnOfferLeftAndComeBackToStillStartsItsLevel) {
    auto* ls = levelSelection(17);
    ls->watchVideoToPlay(4);
    ls->gameObject().setActive(false);
    adsSeen->completeRewardedVideo(6);
    EXPECT_FALSE(GameConstants::PlayLevel) << "a hidden screen starts nothing";
    ls->gameObject().setActive(true);
    // The level is offered afresh after the return. It would not start if hiding the screen had
    // stopped it listening for good.
    ls->watchVideoToPlay(4);
    adsSeen->completeRewardedVideo(6);
    EXPECT_TRUE(GameConstants::PlayLevel);
    EXPECT_EQ(GameConstants::currentLevel, 4);
}

TEST_F(LevelSelection, ComingBackAfterAVideoLevelHidesTheStoryPageOnce) {
    // Set before the screen is built, because the screen reads and clears the flag as it comes up.
    // The second activation below therefore finds it false and leaves the page showing.
    GameConstants::isWatchVideoLevel = true;
    auto* ls = levelSelection(17);
    EXPECT_FALSE(ls->simpleLevels->activeSelf());
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
    ls->simpleLevels->setActive(true);
    ls->gameObject().setActive(false);
    ls->gameObject().setActive(true);
    EXPECT_TRUE(ls->simpleLevels->activeSelf());
}

TEST_F(LevelSelection, ThePageButtonsSwapThePages) {
    auto* ls = levelSelection(17);
    // Pressing only shows the tick; the pages are checked after the release, which also takes the
    // tick away.
    ls->ContractsButtonDown();
    EXPECT_TRUE(ls->tickImage->activeSelf());
    ls->ContractsButtonUp();
    EXPECT_FALSE(ls->simpleLevels->activeSelf());
    EXPECT_TRUE(ls->contractLevels->activeSelf());
    EXPECT_FALSE(ls->tickImage->activeSelf());
    ls->BackToSimpleLevelsPressed();
    EXPECT_TRUE(ls->simpleLevels->activeSelf());
    EXPECT_FALSE(ls->contractLevels->activeSelf());
}

}  // namespace
