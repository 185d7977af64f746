// The coordinator between the HUD and the robot, on the real main scene and the real robot.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "kits/camerashake/CameraShake.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

// Gives the tests the robot with the player in control, and short accessors to the parts they
// check. The accessors look their object up on each call, so they stay valid after inPlay() has
// loaded the scene again.
class RobotHub : public LevelFixture {
  protected:
    // 5.3 s takes the scene past the start position raised at 5.2 s on a first start; only then is
    // the objective shown and closed.
    void inPlay(int level) {
        enter(level);
        play(5.3);
        takeControls();
    }
    HeroCtrl& robot() { return *h.component<HeroCtrl>("/character"); }
    HeroControllerExtension& extension() { return *h.component<HeroControllerExtension>("/character"); }
    MiniGun_FireScript_Handler& gun(const char* side) {
        return *h.component<MiniGun_FireScript_Handler>(std::string("/character/MinigunAim.") + side);
    }
    // Not the opposite of gunsIdle(): with one gun firing, both return false, so a test that
    // expects idle guns also catches a single one.
    bool gunsFiring() { return gun("L").gunStartFiring && gun("R").gunStartFiring; }
    bool gunsIdle() { return !gun("L").gunStartFiring && !gun("R").gunStartFiring; }
    float healthBar() { return h.component<engine::Image>("/gpUiManager/HealthBar/Fill")->fillAmount; }
};

// The miniguns fire only once the button has been held 0.7 s of game time, and stop on release.
TEST_F(RobotHub, TheMinigunsFireAfterAHoldOfSevenTenths) {
    struct Case {
        double hold;
        bool fires;
    };
    // The holds close in on the 0.7 s limit from both sides, 0.65 s and 0.75 s, five frames of 10
    // ms away from it.
    const Case cases[] = {{0.05, false}, {0.6, false}, {0.65, false}, {0.75, true}, {0.8, true}, {2.5, true}};
    inPlay(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("held " + std::to_string(c.hold) + " s");
        hub().OnFireDown();
        play(c.hold);
        EXPECT_EQ(gunsFiring(), c.fires);
        hub().OnFireUp();
        EXPECT_TRUE(gunsIdle());
        // Longer than the 0.7 s wait, so a sequence that survived the release would fire within
        // this time.
        play(1.0);
        EXPECT_TRUE(gunsIdle()) << "a short press must not fire once the wait would have ended";
    }
}

TEST_F(RobotHub, ASecondPressWithoutAReleaseLeavesNoSequenceBehind) {
    inPlay(2);
    hub().OnFireDown();
    play(0.4);
    hub().OnFireDown();  // a key and the button at once
    // Ends 0.8 s after the first press but 0.4 s after the second: guns firing then would mean the
    // first sequence was still running.
    play(0.4);
    EXPECT_TRUE(gunsIdle()) << "the hold counts from the latest press";
    hub().OnFireUp();
    play(1.0);
    EXPECT_TRUE(gunsIdle());
}

TEST_F(RobotHub, TheFlyButtonTogglesFlightAndTheHudFollowsTheRobot) {
    inPlay(1);
    // RobotFlyingStopped is raised on take-off as well as on landing, so the count reaches 1 after
    // the first press and 2 after the second.
    int settled = 0;
    engine::Subscriptions subs;
    subs.add(HeroCtrl::RobotFlyingStopped, [&] { ++settled; });

    hud().flyButtonPressed();
    EXPECT_TRUE(GameConstants::isFlying);
    EXPECT_FALSE(hud().isFlying) << "the HUD reads the robot, which has not taken off yet";
    play(0.3);
    EXPECT_EQ(robot().baseState, HeroCtrl::BaseState::Fly);
    EXPECT_TRUE(hud().isFlying);
    EXPECT_EQ(settled, 1);

    hud().flyButtonPressed();
    EXPECT_FALSE(GameConstants::isFlying);
    play(0.3);
    EXPECT_EQ(robot().baseState, HeroCtrl::BaseState::Base);
    EXPECT_FALSE(hud().isFlying);
    EXPECT_EQ(settled, 2);
}

// The clips themselves are checked through the game binary, where the animator runs.
TEST_F(RobotHub, PunchKickAndPickUpButtonsReachTheRobot) {
    inPlay(2);
    hud().PunchButtonPressed();
    EXPECT_TRUE(robot().doAtk1Down && robot().doAtk1);
    play(0.1);
    EXPECT_TRUE(robot().a->getBool("Attack1"));
    // Time for the punch to pass before the kick is pressed.
    play(1.5);
    hud().KickButtonPressed();
    EXPECT_TRUE(robot().doAtk2Down && robot().doAtk2);
    play(0.1);
    EXPECT_TRUE(robot().a->getBool("Attack2"));
    play(1.5);
    EXPECT_FALSE(robot().isPersonInHand);
    hub().OnPickUpPressed();
    EXPECT_TRUE(robot().isPersonInHand);
}

TEST_F(RobotHub, TheWeaponDrawIsATenthOfASecondPulse) {
    inPlay(2);
    // The pulse flips doCombat and flips it back, so the checks compare with the value found here
    // rather than with true or false.
    bool before = robot().doCombat;
    hud().equipWeaponButtonPressed();
    EXPECT_NE(robot().doCombat, before);
    play(0.08);
    EXPECT_NE(robot().doCombat, before);
    // Now 0.13 s after the press, past the tenth of a second; the check before was at 0.08 s.
    play(0.05);
    EXPECT_EQ(robot().doCombat, before);
}

TEST_F(RobotHub, ThePickingPositionStopsTheFlightHoldsTheRobotAndLetsGoAfterThePickUp) {
    inPlay(1);
    hud().flyButtonPressed();
    play(0.5);
    ASSERT_TRUE(robot().PlayerState());
    auto* spot = h.find("/levelHandler/Level1/PickUpSpot");
    ASSERT_TRUE(spot);
    // The hub needs the target first: OnPickingPosition() holds the robot at this transform.
    hub().SetPickUpPosition(&spot->transform());
    hub().OnPickingPosition();
    EXPECT_FALSE(GameConstants::isFlying) << "the HUD's stop-flying event reached the robot";
    EXPECT_TRUE(hub().isPickingUp);
    EXPECT_EQ(hub().currentLevelType, 2);
    play(0.5);
    EXPECT_EQ(robot().baseState, HeroCtrl::BaseState::Base);
    EXPECT_FALSE(hud().isFlying);
    EXPECT_LT(engine::distance(h.find("/character")->transform().position(), spot->transform().position()),
              0.01f)
        << "held on the spot while the pick-up runs";
    EXPECT_TRUE(active("/gpUiManager/PickUpButton"));

    extension().HasPickedUp();  // the pick-up clip's hook
    EXPECT_FALSE(hub().isPickingUp);
    EXPECT_FALSE(hud().inPickingPosition);
    EXPECT_TRUE(active("/gpUiManager/MoveStick"));
}

TEST_F(RobotHub, LeavingThePickingPositionEndsTheCarrying) {
    for (bool dropping : {false, true}) {
        SCOPED_TRACE(dropping ? "dropping the person" : "leaving the picking position");
        // Loads the scene afresh, so nothing of the first way out carries over to the second.
        inPlay(1);
        hub().OnPickUpPressed();
        ASSERT_TRUE(robot().isPersonInHand);
        robot().ChangeAnimator();
        if (dropping)
            hub().OnDropingPosition();
        else
            hub().OnExitPickingPosition();
        EXPECT_FALSE(robot().isPersonInHand);
        EXPECT_EQ(robot().controllerName(), robot().animCtrl.baseC);
        EXPECT_EQ(hub().currentLevelType, 3);
        EXPECT_TRUE(hud().isDualLevel);
    }
}

TEST_F(RobotHub, ALandingRaisesDustForHalfASecondAndShakesTheCamera) {
    inPlay(2);
    auto* dust = h.find("/LandingDust");
    auto* shake = h.component<kits::CameraShake>("/mainCam/MainCamera");
    ASSERT_TRUE(dust && shake);
    extension().HandleLandingEffect();  // the landing clip's hook
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_LT(engine::distance(dust->transform().position(), h.find("/character")->transform().position()),
              0.01f);
    EXPECT_TRUE(shake->isShaking());
    // The checks at 0.45 s and then 0.55 s after the landing lie on either side of the half
    // second.
    play(0.45);
    EXPECT_TRUE(dust->activeSelf());
    play(0.1);
    EXPECT_FALSE(dust->activeSelf());
}

TEST_F(RobotHub, TheHealthBarFollowsDamageAndExtraLevelKillsHeal) {
    struct Case {
        int level;
        float damage;
        int kills;
        float bar;
    };
    // The bar is health over 100: 100 - 30 + 2 * 10 gives 0.9, and 100 - 5 + 3 * 10 would be 125
    // but is held at 1.0.
    const Case cases[] = {
        {2, 30, 0, 0.7f},    // a blow
        {2, 30, 3, 0.7f},    // story-level kills heal nothing
        {13, 30, 2, 0.9f},   // each extra-level kill heals 10
        {13, 5, 3, 1.0f},    // never above full health
        {13, 95, 0, 0.05f},  // low but alive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", damage " + std::to_string(c.damage) +
                     ", kills " + std::to_string(c.kills));
        inPlay(c.level);
        // More than the three kills a case makes at most, so the target is not reached.
        hub().SetEnemiesToKill(10);
        hub().ConsumePlayerHealth(c.damage);
        for (int k = 0; k < c.kills; ++k) hub().EnemyKilled();
        EXPECT_NEAR(healthBar(), c.bar, 1e-4);
        // After damage 30 and two healing kills the bar shows 0.9 while hitPointsLeft remains at
        // 70.
        EXPECT_NEAR(GameConstants::hitPointsLeft, 100 - c.damage, 1e-3) << "mirrored on damage only";
        EXPECT_TRUE(h.find("/character")->activeSelf());
    }
}

TEST_F(RobotHub, DisablingTheJoystickStopsTheRobotsMoveInput) {
    inPlay(2);
    // With readInput off, the values set below are not replaced by real input before the event
    // comes.
    robot().readInput = false;
    robot().h = 0.7f;
    robot().v = -1;
    hud().ManagePickUp();  // raises DisableJoyStick
    EXPECT_EQ(robot().h, 0);
    EXPECT_EQ(robot().v, 0);
}

TEST_F(RobotHub, TheHudsLauncherButtonsChooseTheProjectile) {
    struct Case {
        bool rocketButton;
        const char* tag;
    };
    for (const Case& c : {Case{true, "Untagged"}, Case{false, "plasticbomb"}}) {
        SCOPED_TRACE(c.tag);
        // The fired object is found by its name at the scene root, so each case starts from a
        // fresh load in which no earlier shot remains.
        inPlay(2);
        ASSERT_TRUE(active("/character/LauncherMount/Launcher")) << "level 2 shows the robot's weapons";
        if (c.rocketButton)
            hud().rocketFireButtonPressed(true);
        else
            hud().BombFireButtonPressed(false);
        play(0.1);
        auto* shot = h.find(c.rocketButton ? "/Rocket" : "/PlasticBomb");
        ASSERT_TRUE(shot && shot->activeSelf());
        EXPECT_EQ(shot->tag(), c.tag);
    }
}

}  // namespace
