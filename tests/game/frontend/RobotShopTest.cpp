/*
 * Drives the robot shop through its click handlers and checks, after each step, which widgets are
 * active, what the global store holds and which ad calls were recorded. A test writes coins and
 * ownership to the store first and then builds the screen with robotShop(), so the screen starts
 * from those values. Completed videos are fed in through adsSeen, which closes the loop from
 * request to payment. The table-driven tests destroy their screens and step the harness after each
 * row, so that the next row builds its own.
 */
#include "FrontEndFixture.h"
#include "game/state/MyPlayerPrefs.h"

namespace {

using RobotShop = FrontEndFixture;

// With nothing bought, robot 0 can already be selected and is marked as selected. It is the first
// of the row, hence no left arrow.
TEST_F(RobotShop, AFreshInstallShowsTheFirstRobotReadyToSelect) {
    auto s = robotShop();
    EXPECT_TRUE(s.select->activeSelf());
    EXPECT_TRUE(s.selected->activeSelf());
    EXPECT_FALSE(s.buy->activeSelf());
    EXPECT_FALSE(s.video->activeSelf());
    EXPECT_FALSE(s.left->activeSelf());
    EXPECT_TRUE(s.right->activeSelf());
    EXPECT_TRUE(s.robots[0]->activeSelf());
    EXPECT_FALSE(s.robots[1]->activeSelf());
    EXPECT_TRUE(called("showInterstitial 0")) << "the first showing";
}

TEST_F(RobotShop, TheButtonsFollowTheRobotOnDisplayAndWhatIsOwned) {
    struct Case {
        int owned2, owned3;  // stored robot2, robot3
        int robot;           // on display after the arrows
        bool select, buy, video, left, right, lock;
    };
    // The lock and the buy and video buttons depend on the robot on display alone. In {0, 1, 1,
    // ...} robot3 is owned, but robot 1 is shown and robot2 is 0, so select is off and the other
    // three are on. The right arrow goes off only at robot 2, the last one.
    const Case cases[] = {
        {0, 0, 1, false, true, true, true, true, true},   {0, 0, 2, false, true, true, true, false, true},
        {1, 0, 1, true, false, false, true, true, false}, {1, 0, 2, false, true, true, true, false, true},
        {1, 1, 1, true, false, false, true, true, false}, {1, 1, 2, true, false, false, true, false, false},
        {0, 1, 1, false, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("robot2 " + std::to_string(c.owned2) + " robot3 " + std::to_string(c.owned3) +
                     ", robot " + std::to_string(c.robot));
        store().setInt(MyPlayerPrefs::robot2, c.owned2);
        store().setInt(MyPlayerPrefs::robot3, c.owned3);
        auto s = robotShop();
        // ArrowClicked(false) moves one robot to the right. A new shop starts at robot 0, so
        // c.robot presses reach index c.robot.
        for (int i = 0; i < c.robot; ++i) s.handler->ArrowClicked(false);
        ASSERT_EQ(s.handler->shownRobot(), c.robot);
        EXPECT_EQ(s.select->activeSelf(), c.select);
        EXPECT_EQ(s.buy->activeSelf(), c.buy);
        EXPECT_EQ(s.video->activeSelf(), c.video);
        EXPECT_EQ(s.left->activeSelf(), c.left);
        EXPECT_EQ(s.right->activeSelf(), c.right);
        // Robot 0 has no lock, so the list is shifted by one: robot 1 reads locks[0] and robot 2
        // reads locks[1]. A row with robot 0 would index out of range.
        EXPECT_EQ(s.locks[static_cast<size_t>(c.robot - 1)]->activeSelf(), c.lock);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.robots[static_cast<size_t>(i)]->activeSelf(), i == c.robot);
        engine::Destroy(&s.handler->gameObject());
        h.step();
    }
}

TEST_F(RobotShop, BuyingPaysThePriceOrSaysThereAreNotEnoughCoins) {
    struct Case {
        int coins, robot;
        bool bought;
        int coinsAfter;
    };
    // The rows fix the prices at 500 for robot 1 and 1000 for robot 2: 2500 - 1000 leaves 1500. An
    // exact sum is enough, and one coin less (499, 999) buys nothing and takes nothing.
    const Case cases[] = {{500, 1, true, 0},     {499, 1, false, 499}, {1000, 2, true, 0},
                          {2500, 2, true, 1500}, {999, 2, false, 999}, {0, 1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, robot " + std::to_string(c.robot));
        store().setInt(MyPlayerPrefs::coins, c.coins);
        store().setInt(MyPlayerPrefs::robot2, 0);
        store().setInt(MyPlayerPrefs::robot3, 0);
        auto s = robotShop();
        for (int i = 0; i < c.robot; ++i) s.handler->ArrowClicked(false);
        s.handler->BuyClicked();
        EXPECT_TRUE(s.confirm->activeSelf());
        s.handler->YesClicked();
        EXPECT_FALSE(s.confirm->activeSelf());
        // Stored names count from 1 while the display counts from 0, so robot 1 on display is kept
        // as "robot2".
        EXPECT_EQ(store().getInt("robot" + std::to_string(c.robot + 1), 0), c.bought ? 1 : 0);
        EXPECT_EQ(store().getInt(MyPlayerPrefs::coins, -1), c.coinsAfter);
        EXPECT_EQ(s.success->activeSelf(), c.bought);
        EXPECT_EQ(s.notEnough->activeSelf(), !c.bought);
        EXPECT_EQ(s.select->activeSelf(), c.bought);
        s.handler->YesClicked();  // a second press of a stale dialog never pays again
        EXPECT_EQ(store().getInt(MyPlayerPrefs::coins, -1), c.coinsAfter);
        engine::Destroy(&s.handler->gameObject());
        h.step();
    }
}

TEST_F(RobotShop, AWatchedVideoPays100CoinsAndClosesTheDialogItCameFrom) {
    store().setInt(MyPlayerPrefs::coins, 40);
    auto s = robotShop();
    s.handler->ArrowClicked(false);
    // YesClicked works here without BuyClicked before it. The 40 coins are below the price of 500,
    // so it opens the not-enough dialog that the video has to close.
    s.handler->YesClicked();
    ASSERT_TRUE(s.notEnough->activeSelf());
    s.handler->watchVideoToGetCoins(true);
    EXPECT_TRUE(GameConstants::comingFromDialogBox);
    EXPECT_TRUE(called("showRewardedVideo 4"));
    adsSeen->completeRewardedVideo(4);
    EXPECT_EQ(store().getInt(MyPlayerPrefs::coins, 0), 140);
    EXPECT_FALSE(s.notEnough->activeSelf());
    adsSeen->completeRewardedVideo(4);  // a second report of the same video pays nothing
    EXPECT_EQ(store().getInt(MyPlayerPrefs::coins, 0), 140);
}

TEST_F(RobotShop, SelectingStoresTheSkinOfAnOwnedRobotOnly) {
    store().setInt(MyPlayerPrefs::robot3, 1);
    auto s = robotShop();
    s.handler->ArrowClicked(false);
    s.handler->SelectClicked();
    EXPECT_FALSE(store().hasKey("vantortexture")) << "robot 1 is not owned";
    s.handler->ArrowClicked(false);
    s.handler->SelectClicked();
    // The skin is stored as the zero-based display index, so owning "robot3" gives 2.
    EXPECT_EQ(store().getInt("vantortexture", -1), 2);
    EXPECT_EQ(count("showInterstitial 4"), 2);
}

// One completed video, with both screens loaded and listening, pays coins or starts a level,
// never both, and only for the screen that asked for it.
TEST_F(RobotShop, OneCompletedVideoPaysOrStartsALevelNeverBoth) {
    struct Case {
        const char* name;
        bool shopAsked, levelAsked;
        int placement;
        bool paid, started;
    };
    // Placement 4 answers the shop and 6 the level offer. A video counts only when its own screen
    // asked and its own placement ends, so in the last row a pending offer ignores placement 4.
    const Case cases[] = {
        {"the shop asked", true, false, 4, true, false},
        {"the level offer asked", false, true, 6, false, true},
        {"both asked, the shop's video ends", true, true, 4, true, false},
        {"both asked, the offer's video ends", true, true, 6, false, true},
        {"nobody asked (the splash's video)", false, false, 4, false, false},
        {"the offer asked, another placement ends", false, true, 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().setInt(MyPlayerPrefs::coins, 0);
        // PlayLevel is a global flag that a started level leaves set, so each row clears it before
        // its screens exist.
        GameConstants::PlayLevel = false;
        auto s = robotShop();
        auto* ls = levelSelection(17);
        if (c.shopAsked) s.handler->watchVideoToGetCoins(false);
        if (c.levelAsked) ls->watchVideoToPlay(3);
        adsSeen->completeRewardedVideo(c.placement);
        EXPECT_EQ(store().getInt(MyPlayerPrefs::coins, 0), c.paid ? 100 : 0);
        EXPECT_EQ(GameConstants::PlayLevel, c.started);
        EXPECT_FALSE(c.paid && GameConstants::PlayLevel);
        // Both screens listen for completed videos, so both go before the next row reports one.
        engine::Destroy(&s.handler->gameObject());
        engine::Destroy(&ls->gameObject());
        h.step();
    }
}

}  // namespace
