/*
 * Exercises the robot's flight requests, attack flags and health. StartFlying and StopFlying set
 * GameConstants::isFlying at once, while baseState follows a little later, and RobotFlyingStopped
 * reports that the request has settled. The Flight fixture counts those reports and notes the
 * state at that moment. Blows checks how long attack flags live, and Health checks that damage and
 * healing stay in range and reach both the event and the global hit points.
 */
#include <cmath>
#include <limits>

#include "engine/core/Destroy.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "tests/game/robot/RobotFixture.h"

using Base = HeroCtrl::BaseState;
using engine::Vec3;

namespace {

class Flight : public robottest::RobotTest {
  protected:
    void SetUp() override {
        subs.add(HeroCtrl::RobotFlyingStopped, [this] {
            ++settled;
            // The state is copied inside the handler because a later read could not show whether
            // the report came before or after the state changed.
            stateAtSettle = ctrl->baseState;
        });
        ctrl = robot();
        h.runFor(0.2);
    }
    HeroCtrl* ctrl = nullptr;
    engine::Subscriptions subs;
    int settled = 0;
    Base stateAtSettle = Base::Base;
};

TEST_F(Flight, PressOnTheGroundTakesOffAndSettlesOnce) {
    ctrl->StartFlying();
    EXPECT_TRUE(GameConstants::isFlying);
    EXPECT_TRUE(particlesOn());
    // No report may come with the press itself, because the robot is still on the ground; it comes
    // once baseState is Fly.
    EXPECT_EQ(settled, 0);
    h.runFor(0.1);
    EXPECT_EQ(ctrl->baseState, Base::Fly);
    h.runFor(0.5);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(stateAtSettle, Base::Fly);
    EXPECT_TRUE(ctrl->PlayerState());
    EXPECT_FALSE(ctrl->rb->useGravity());
    EXPECT_FLOAT_EQ(ctrl->rb->drag(), ctrl->flyDrag);
    EXPECT_FALSE(ctrl->doFly);
}

TEST_F(Flight, PressInFlightLandsAndSettlesAfterLeavingFlight) {
    ctrl->StartFlying();
    h.runFor(0.5);
    // The take-off has already reported once, so the count restarts for the landing.
    settled = 0;
    ctrl->StopFlying();
    EXPECT_FALSE(GameConstants::isFlying);
    EXPECT_FALSE(particlesOn());
    EXPECT_EQ(settled, 0);
    h.runFor(0.12);
    EXPECT_EQ(ctrl->baseState, Base::Base);
    h.runFor(0.3);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(stateAtSettle, Base::Base);
    EXPECT_TRUE(ctrl->rb->useGravity());
    // Settled means out of flight, not on the ground: gravity is back on, and the robot gets 2 s
    // to fall.
    h.runFor(2);
    EXPECT_TRUE(ctrl->grounded()) << ctrl->transform().position().y << " vy " << ctrl->rb->velocity().y;
}

TEST_F(Flight, SettledRequestsReportAtOnceAndChangeOnlyTheFlag) {
    ctrl->StopFlying();  // on the ground
    // The robot is already in the state asked for, so the report arrives within the call, with no
    // time run.
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(GameConstants::isFlying);
    EXPECT_FALSE(ctrl->doFly);
    EXPECT_EQ(ctrl->baseState, Base::Base);
    ctrl->StartFlying();
    h.runFor(0.5);
    settled = 0;
    ctrl->StartFlying();  // already flying
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(ctrl->doFly);
}

// Without flight allowed the request gives up instead of pulsing for ever, and the game's flag
// comes back in line with the robot.
TEST_F(Flight, ARequestThatCannotBeHonouredGivesUp) {
    ctrl->canFly = false;
    ctrl->StartFlying();
    h.runFor(0.5);
    EXPECT_EQ(settled, 0);
    EXPECT_TRUE(GameConstants::isFlying);
    // The request is given up between 0.5 and 1.5 s after the press. Until then isFlying is true
    // although the robot never left Base; giving up clears it and reports once.
    h.runFor(1.0);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(ctrl->baseState, Base::Base);
    EXPECT_FALSE(GameConstants::isFlying);
    EXPECT_FALSE(particlesOn());
    h.runFor(1.0);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(ctrl->doFly);
}

TEST_F(Flight, RisesSteersByTheCameraAndLandsOnARoof) {
    // The box is 4 high around y = 2, so its top is at y = 4, and it spans z from 8 to 16. That is
    // why z above 9 and y above 4.5 mean over the roof, and a landing at 4.0 means on it.
    auto* roof = object("Roof", {0, 2, 12});
    box(roof, {8, 4, 8});
    auto* cam = object("Cam", {0, 3, -5});
    ctrl->cam = &cam->transform();
    ctrl->StartFlying();
    h.runFor(1.0);
    EXPECT_GT(ctrl->transform().position().y, 2.0f);
    cam->transform().setEulerAngles({-20, 0, 0});  // looking up and ahead
    ctrl->v = 1;
    h.runFor(2.0);
    // Steering stops before the landing, so the robot comes down on the roof and is not driven
    // past its edge.
    ctrl->v = 0;
    Vec3 p = ctrl->transform().position();
    EXPECT_GT(p.z, 9.0f);
    EXPECT_GT(p.y, 4.5f);
    EXPECT_NEAR(p.x, 0, 0.5f);
    ctrl->StopFlying();
    h.runFor(3.0);
    p = ctrl->transform().position();
    EXPECT_TRUE(ctrl->grounded());
    EXPECT_NEAR(p.y, 4.0f, 0.05f);
    EXPECT_EQ(ctrl->baseState, Base::Base);
}

class Blows : public robottest::RobotTest {};

TEST_F(Blows, EachPressClearsAllAttackFlagsHalfASecondLater) {
    auto* ctrl = robot();
    ctrl->DoPunch();
    EXPECT_TRUE(ctrl->doAtk1Down && ctrl->doAtk1);
    h.runFor(0.3);
    ctrl->DoKick();
    EXPECT_TRUE(ctrl->doAtk2Down && ctrl->doAtk2);
    // This is 0.3 + 0.21 = 0.51 s after the punch, just past its half second, while the kick is
    // only 0.21 s old.
    h.runFor(0.21);  // the first press's clearing takes the kick's flags too
    EXPECT_FALSE(ctrl->doAtk1Down || ctrl->doAtk1 || ctrl->doAtk2Down || ctrl->doAtk2);
    EXPECT_TRUE(engine::Log::contains("Do Punch"));
    EXPECT_TRUE(engine::Log::contains("Do Kick"));
}

class Health : public robottest::RobotTest {};

TEST_F(Health, DamageAndHealingStayWithinFullHealthAndReportTheFraction) {
    enum Op { Damage, Heal };
    struct Case {
        const char* name;
        float start, total;
        Op op;
        float amount;
        float health, payload, hitPoints;  // hitPoints NaN: untouched
    };
    const float untouched = std::numeric_limits<float>::quiet_NaN();
    // Health is held between 0 and the total: 90 + 50 stops at 100 and 20 - 30 at 0. The payload
    // is health divided by total, as in 60 / 200 = 0.3, and is 0 when the total is 0. A blow that
    // is not a number changes nothing and reports nothing. Healing leaves the global hit points
    // alone.
    const Case cases[] = {
        {"blow past zero", 20, 100, Damage, 30, 0, 0, 0},
        {"blow", 100, 100, Damage, 25, 75, 0.75f, 75},
        {"heal at full", 100, 100, Heal, 10, 100, 1, untouched},
        {"heal past full", 95, 100, Heal, 10, 100, 1, untouched},
        {"heal", 50, 200, Heal, 10, 60, 0.3f, untouched},
        {"negative blow", 90, 100, Damage, -50, 100, 1, 100},
        {"no full health set", 10, 0, Damage, 5, 0, 0, 0},
        {"not a number", 40, 100, Damage, std::numeric_limits<float>::quiet_NaN(), 40, untouched, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        robot({0, 0, 0}, c.start, c.total);
        std::vector<float> heard;
        engine::Subscriptions subs;
        subs.add(HeroControllerExtension::NormalizedHealthLeft, [&](float f) { heard.push_back(f); });
        // Set after robot(), because activation writes the robot's health into this field. A
        // remaining -1 then proves that the call did not touch it.
        GameConstants::hitPointsLeft = -1;
        if (c.op == Damage)
            ext->ApplyDamage(c.amount);
        else
            ext->AddHealth(c.amount);
        EXPECT_FLOAT_EQ(ext->healthLeft, c.health);
        // NaN marks a value that must not have been written. It compares unequal even to itself,
        // so it has to be found with isnan.
        if (std::isnan(c.payload)) {
            EXPECT_TRUE(heard.empty());
        } else {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_FLOAT_EQ(heard[0], c.payload);
        }
        if (std::isnan(c.hitPoints))
            EXPECT_EQ(GameConstants::hitPointsLeft, -1);
        else
            EXPECT_FLOAT_EQ(GameConstants::hitPointsLeft, c.hitPoints);
        engine::Destroy(&ext->gameObject());
        h.step();
    }
}

TEST_F(Health, DamageInFlightOrFirstPersonStillCounts) {
    auto* ctrl = robot();
    ctrl->StartFlying();
    h.runFor(0.5);
    ext->ApplyDamage(10);
    EXPECT_FLOAT_EQ(ext->healthLeft, 90);
    EXPECT_EQ(ctrl->baseState, Base::Fly);
    GameConstants::isFps = true;
    ext->ApplyDamage(10);
    EXPECT_FLOAT_EQ(ext->healthLeft, 80);
    GameConstants::isFps = false;
}

TEST_F(Health, ActivationMirrorsHealthIntoTheGameState) {
    robot({0, 0, 0}, 70, 100);
    EXPECT_FLOAT_EQ(GameConstants::hitPointsLeft, 70);
}

TEST_F(Health, TheKickingLegStaysLiveOnlyOnItsLevels) {
    for (int level : {1, 2, 3, 5, 9, 12}) {
        SCOPED_TRACE(level);
        GameConstants::currentLevel = level;
        auto* ctrl = robot();
        // The leg is attached while the robot is off, so that switching it on again runs the
        // activation with both the level and the collider in place.
        ctrl->gameObject().setActive(false);
        auto* leg = object("RightLeg", {0, 0.5f, 0}, "attack", 11, &ctrl->gameObject());
        auto* c = leg->addComponent<engine::CapsuleCollider>();
        c->setIsTrigger(true);
        ext->rightLegCollider = c;
        ctrl->gameObject().setActive(true);
        h.step();
        EXPECT_EQ(c->enabled(), level == 2 || level == 5 || level == 9);
        engine::Destroy(&ctrl->gameObject());
        h.step();
    }
}

}  // namespace
