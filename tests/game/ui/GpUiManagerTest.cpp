/*
 * Tests the heads-up display inside a complete level: timer, health bar, visible controls, buttons
 * and pausing. A test usually enters a level, plays through the opening cut scene and calls
 * takeControls(), because the timer and the pause dialog act only once the player is in control.
 * It then calls the display's handlers directly and checks objects by path, raised events or
 * stored values. GameConstants, the time scale and the store are shared, so values that one case
 * changes can reach the next.
 */
#include "engine/core/Find.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/ui/PauseHandler.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

class Hud : public LevelFixture {};

TEST_F(Hud, TheTimerDrainsByTheLevelsFactor) {
    // Pairs of level and expected factor. Levels 0, 11 and 17 have factor 0, so their timer must
    // stand still.
    const std::pair<int, int> factors[] = {{1, 2},  {4, 2}, {2, 6},  {3, 3}, {5, 3},
                                           {10, 3}, {0, 0}, {11, 0}, {17, 0}};
    for (auto [level, factor] : factors) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(GpUiManager::timerFactor(level), factor);
        enter(level);
        play(5.3);
        takeControls();
        auto* timer = hud().timerFiller.get();
        // Starting at half leaves room to drain without reaching zero, where the bar stops and the
        // difference would come out too small.
        timer->fillAmount = 0.5f;
        play(1.0);
        EXPECT_NEAR(timer->fillAmount, 0.5f - hud().timeDecreaseAmount * factor, 1e-3);
    }
}

TEST_F(Hud, OneLongFrameEmptiesTheTimerAndFailsOnce) {
    enter(2);
    play(5.3);
    takeControls();
    // Almost empty, so a single frame of 0.3 s takes more than is left. The bar must stop at
    // exactly 0 and not go negative.
    hud().timerFiller->fillAmount = 0.001f;
    h.step(1, 0.3);
    EXPECT_EQ(hud().timerFiller->fillAmount, 0.0f);
    EXPECT_TRUE(hud().isGamePaused);
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_TRUE(active("/gpUiManager/levelFailDialogue"));
    // More frames pass with the timer empty, and the failure must still have been recorded just
    // once.
    play(3);
    EXPECT_EQ(AnalyticsRecord::count("Progression_Normal:Level_(2):Level_(2)_Failed"), 1);
    EXPECT_TRUE(active("/gpUiManager/levelFailDialogue/Panel/TimeUpStamp"));
}

// One step of the health bar: the value passed in, whether the game is paused, and the event, glow
// and fill expected.
struct Health {
    float h;
    bool paused;
    const char* raised;  // "died", "warning", "cancel"
    bool glow;
    float fill;
};

TEST_F(Hud, TheHealthBarWarnsAndKillsAtItsThresholds) {
    // The limits belong to the lower side: 0.01 kills and empties the bar, and 0.4 still warns
    // while 0.41 cancels. While paused even 0.005 only warns, and the bar shows the true value.
    const Health cases[] = {
        {0.01f, false, "died", false, 0},     {0.005f, true, "warning", true, 0.005f},
        {0.4f, false, "warning", true, 0.4f}, {0.41f, false, "cancel", false, 0.41f},
        {1.0f, false, "cancel", false, 1.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.h) + (c.paused ? " paused" : ""));
        enter(2);
        play(5.3);
        takeControls();
        std::string raised;
        // Declared after raised, whose reference the listeners hold, so it is destroyed first at
        // the end of each round.
        engine::Subscriptions s;
        // Names are appended, so two events from one update would give a joined string and fail
        // the comparison.
        s.add(GpUiManager::OnRobotDied, [&] { raised += "died"; });
        s.add(GpUiManager::ShowWarning, [&] { raised += "warning"; });
        s.add(GpUiManager::CancelWarning, [&] { raised += "cancel"; });
        hud().SetGamePaused(c.paused);
        hud().UpdateHealthBar(c.h);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(active("/gpUiManager/GlowImage"), c.glow);
        EXPECT_FLOAT_EQ(hud().healthBarFiller->fillAmount, c.fill);
    }
}

// A level setup with samples of the controls that must and must not be visible. The lists need not
// be complete.
struct Controls {
    const char* name;
    int level;
    bool fps;
    std::vector<const char*> shown, hidden;
};

TEST_F(Hud, ControlsShownByLevelKindAndNumber) {
    const Controls cases[] = {
        {"shooting level 2",
         2,
         false,
         {"PunchButton", "KickButton", "FlyButton", "RocketButton", "BombButton", "EquipWeaponButton",
          "MoveStick", "CriminalCounter", "PauseButton", "Timer"},
         {"PickUpButton", "VehicleButton", "LockOnMarker", "FireButton"}},
        {"one-button rescue level 1",
         1,
         false,
         {"FlyButton", "MoveStick", "Timer"},
         {"PunchButton", "KickButton", "RocketButton", "PickUpButton", "CriminalCounter"}},
        {"dual level 9 keeps one button",
         9,
         false,
         {"FlyButton", "CriminalCounter"},
         {"PunchButton", "BombButton"}},
        {"extra level 12 has no timer or counter",
         12,
         false,
         {"PunchButton", "RocketButton"},
         {"Timer", "CriminalCounter"}},
        {"first person",
         4,
         true,
         {"FireButton", "ZoomButton", "ReloadButton", "WalkButton", "SprintButton", "GrenadeButton",
          "SwitchGunButton", "HealthPackButton", "MoveStick"},
         {"PickUpButton"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.level);
        play(5.3);
        // Set after the opening and before takeControls(), which is when the controls are chosen.
        // It is static, so it is cleared again at the end of each round.
        GameConstants::isFps = c.fps;
        takeControls();
        for (auto* n : c.shown) EXPECT_TRUE(active(n)) << n;
        for (auto* n : c.hidden) EXPECT_FALSE(active(n)) << n;
        GameConstants::isFps = false;
    }
}

TEST_F(Hud, ThePickingPositionSwapsTheMovementForThePickUpButton) {
    enter(1);
    play(5.3);
    takeControls();
    // The event is sent through the hub, which also switches the level type to 2. HasPickedUp()
    // then ends the picking state and brings the stick back.
    hub().OnPickingPosition();
    EXPECT_TRUE(active("/gpUiManager/PickUpButton"));
    EXPECT_FALSE(active("/gpUiManager/MoveStick"));
    EXPECT_FALSE(active("FlyButton"));
    EXPECT_EQ(hub().currentLevelType, 2);
    hud().HasPickedUp();
    EXPECT_TRUE(active("/gpUiManager/MoveStick"));
    EXPECT_FALSE(hud().inPickingPosition);
}

TEST_F(Hud, TheGunSwitchWrapsAndItsIconShowsTheNextGun) {
    enter(4);
    play(1);
    std::vector<int> guns;
    engine::Subscriptions s;
    s.add(GpUiManager::OnSwitchGunsPressed, [&](int g) { guns.push_back(g); });
    auto icon = std::make_unique<engine::GameObject>("icon");
    // The icon is an image on an object owned by this test, so the sprite can be read without the
    // real button.
    hud().switchGunButton = icon->addComponent<engine::Image>();
    for (int i = 0; i < 3; ++i) hud().SwitchGunsPressed();
    // Three guns numbered from 0: three presses starting at gun 0 select 1, 2 and 0 again. With
    // gun 0 in hand the icon shows sprite 1, the gun that comes next.
    EXPECT_EQ(guns, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(hud().switchGunButton->sprite, hud().gunSprites[1]);
}

TEST_F(Hud, ButtonsWithoutAListenerChangeNothing) {
    enter(2);
    play(1);
    // Switching this object off leaves the fire event without a listener, so the press must not
    // change the weapon flag. Once the test listens itself, the same press goes through.
    h.find("/gpManager")->setActive(false);
    GpUiManager::fireCheckBool = true;
    hud().BombFireButtonPressed(false);
    EXPECT_TRUE(GpUiManager::fireCheckBool);
    int lifted = 0;
    engine::Subscriptions s;
    s.add(GpUiManager::OnRocketFirePressed, [&] { ++lifted; });
    hud().BombFireButtonPressed(false);
    EXPECT_FALSE(GpUiManager::fireCheckBool);
    EXPECT_EQ(lifted, 1);
}

TEST_F(Hud, AHealthPackIsTakenFromTheStoreAndTheButtonLocks) {
    // Stored before the level is entered, so the display starts with three packs. One use must
    // lower both the stored count and the number on the button.
    engine::Store::get().setInt("healthPacks", 3);
    enter(4);
    play(1);
    hud().ShowHealthPackButton(true);
    hud().HealthPackUsed();
    EXPECT_EQ(engine::Store::get().getInt("healthPacks", 0), 2);
    EXPECT_EQ(h.component<engine::Text>("/gpUiManager/HealthPackButton/HealthPacks")->text, "2");
    EXPECT_FALSE(h.component<engine::Button>("/gpUiManager/HealthPackButton")->interactable);
}

TEST_F(Hud, PauseStandsTheGameStillAndResumeRestoresExactlyOne) {
    enter(2);
    play(5.3);
    takeControls();
    hud().ShowPauseDialogue();
    // Time is slowed to a hundred-thousandth and not to zero: five seconds of running come to
    // 0.00005 s of scaled time.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00001f);
    EXPECT_TRUE(hud().isGamePaused);
    float before = hud().timerFiller->fillAmount;
    h.runFor(5);
    EXPECT_FLOAT_EQ(hud().timerFiller->fillAmount, before) << "the timer stops";
    EXPECT_NE(std::find(adsSeen->calls.begin(), adsSeen->calls.end(), "showInterstitial 3"),
              adsSeen->calls.end());
    h.component<PauseHandler>("/gpUiManager/pauseDialogue")->ResumeClicked();
    // Compared exactly, because resuming has to set the scale back to 1 and not to something near
    // it.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud().isGamePaused);
    EXPECT_FALSE(active("/gpUiManager/pauseDialogue"));
}

TEST_F(Hud, LosingTheWindowPausesPlayAndTheDialogWaitsOnReturn) {
    enter(2);
    play(5.3);
    // The same call is made twice: during the cut scene it opens nothing, and after takeControls()
    // it pauses the game.
    hud().OnApplicationPause(true);
    EXPECT_FALSE(active("/gpUiManager/pauseDialogue")) << "the cut scene is not play";
    takeControls();
    hud().OnApplicationPause(true);
    EXPECT_TRUE(active("/gpUiManager/pauseDialogue"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00001f);
    // Coming back to the window does not resume play. The dialog stays until the player closes it.
    hud().OnApplicationPause(false);
    EXPECT_TRUE(active("/gpUiManager/pauseDialogue"));
}

}  // namespace

namespace {

TEST_F(Hud, TheStickArtHidesWhileAGamepadDrivesTheGame) {
    enter(2);
    play(5.3);
    takeControls();
    h.step();
    EXPECT_TRUE(active("/gpUiManager/MoveStick/StickBase"));
    engine::Input::injectGamepadButton(0, true);
    // One step with the button down and one with it up, so the display sees both the press and the
    // release.
    h.step();
    engine::Input::injectGamepadButton(0, false);
    h.step();
    EXPECT_FALSE(active("/gpUiManager/MoveStick/StickBase"));
    engine::Input::injectTouchDown(0, {640, 360});
    h.step();
    engine::Input::injectTouchUp(0, {640, 360});
    h.step();
    // The finger has already been lifted, so the touch controls stay after a tap and do not need a
    // held touch.
    EXPECT_TRUE(active("/gpUiManager/MoveStick/StickBase")) << "a finger brings the touch controls back";
}

}  // namespace
