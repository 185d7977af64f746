/*
 * Loads the PlayerRobot prefab and checks that its colliders, clips, clip events and animator
 * controllers work together. The tests call HeroCtrl's methods, run the harness while the clips
 * play, and then look at what the clips' events have switched on or raised. Since the results
 * depend on clip timing, the waits are part of each check. robot() must run first, because it
 * fills ctrl and ext, which the other helpers and the tests read.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Event.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/animController.h"
#include "game/state/GameConstants.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

// The robot as content builds it: the prefab with its animator, clips and hooks.
class RobotContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
        // Clip sets and controllers are cached outside the test, so both caches are emptied and
        // each test loads its content afresh.
        engine::ClipSet::clearCache();
        engine::AnimatorController::clearCache();
        GameConstants::currentLevel = 1;
        GameConstants::isFps = false;
        auto* ground = engine::GameObject::create("Ground");
        // The ground is 1 thick around y = -0.5, which puts its top at y = 0.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>()->setSize({40, 1, 40});
    }
    void TearDown() override { engine::Prefabs::clear(); }

    // Returns null after a recorded failure when the prefab cannot be loaded, leaving ctrl and ext
    // null too, so callers assert on them before going on.
    engine::GameObject* robot() {
        engine::LoadError error;
        auto* p = engine::Prefabs::get("PlayerRobot", &error);
        EXPECT_TRUE(p) << error.text();
        if (!p) return nullptr;
        auto* o = engine::Instantiate(*p);
        ctrl = o->getComponent<HeroCtrl>();
        // With input reading off, only the calls made by the test drive the robot.
        ctrl->readInput = false;
        ext = o->getComponent<HeroControllerExtension>();
        h.step(5);
        return o;
    }
    // Finds a collider by the name of the object that carries it; the first match wins, and a
    // missing one is recorded as a failure.
    engine::CapsuleCollider* limb(engine::GameObject* o, const std::string& name) {
        for (auto* c : o->getComponentsInChildren<engine::CapsuleCollider>(true))
            if (c->gameObject().name() == name) return c;
        ADD_FAILURE() << "no collider on " << name;
        return nullptr;
    }
    std::string state() const { return ctrl->a->currentStateName(); }

    testing_support::Harness h;
    HeroCtrl* ctrl = nullptr;
    HeroControllerExtension* ext = nullptr;
};

TEST_F(RobotContent, TheRobotIsThePlayerWithBlowCollidersOnItsLimbs) {
    auto* o = robot();
    ASSERT_TRUE(o && ctrl && ext && ctrl->a && ctrl->rb);
    EXPECT_EQ(o->tag(), "Player");
    EXPECT_EQ(o->layer(), 11);
    EXPECT_TRUE(ctrl->grounded());
    auto* combo = o->getComponent<animController>();
    ASSERT_TRUE(combo);
    for (const char* name : {"Fist.R", "Fist.L", "Foot.R"}) {
        SCOPED_TRACE(name);
        auto* c = limb(o, name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->gameObject().tag(), "attack");
        EXPECT_TRUE(c->isTrigger());
        EXPECT_FALSE(c->enabled());
    }
    combo->PunchAnim("simplepunch");
    EXPECT_TRUE(limb(o, "Fist.R")->enabled() && limb(o, "Fist.L")->enabled() && limb(o, "Foot.R")->enabled());
    // One punch arms all three limbs for 3 s: they are still on after 2.9 s and off after 3.1 s.
    h.runFor(2.9);
    EXPECT_TRUE(limb(o, "Foot.R")->enabled());
    h.runFor(0.2);
    EXPECT_FALSE(limb(o, "Fist.R")->enabled() || limb(o, "Fist.L")->enabled() ||
                 limb(o, "Foot.R")->enabled());
    // Level 1 is not a kicking level: the leg is off.
    EXPECT_FALSE(limb(o, "RightLegCollider")->enabled());
    EXPECT_FALSE(ext->rocketLauncher->activeSelf());
    ext->ShowWeaponary();
    EXPECT_TRUE(ext->rocketLauncher->activeSelf());
}

TEST_F(RobotContent, APunchOrKickFromTheHudArmsTheLimbsThroughItsClip) {
    // The HUD's buttons reach the controller only (DoPunch, DoKick): the combo clips' own events
    // switch the blow colliders on, or no blow of a real level could hurt an enemy.
    auto* o = robot();
    ASSERT_TRUE(o && ctrl);
    for (bool kick : {false, true}) {
        SCOPED_TRACE(kick ? "kick" : "punch");
        EXPECT_FALSE(limb(o, "Fist.R")->enabled());
        if (kick)
            ctrl->DoKick();
        else
            ctrl->DoPunch();
        h.runFor(0.3);
        EXPECT_TRUE(limb(o, "Fist.R")->enabled() && limb(o, "Fist.L")->enabled() &&
                    limb(o, "Foot.R")->enabled());
        // Together with the 0.3 s above this makes 3.8 s, longer than the 3 s for which the limbs
        // stay armed, so the kick starts with them off, as the check at the top of the loop
        // demands.
        h.runFor(3.5);
    }
}

TEST_F(RobotContent, PunchAndKickPlayTheirCombosAndFlightSwapsControllers) {
    robot();
    ASSERT_TRUE(ctrl && ctrl->a);
    ctrl->DoPunch();
    h.runFor(0.3);
    EXPECT_EQ(state(), "PunchCombo.Punch1");
    h.runFor(2.0);
    // The combo ends by itself: 2.3 s after the press the animator is back in Locomotion with no
    // further call.
    EXPECT_EQ(state(), "Locomotion");
    ctrl->DoKick();
    h.runFor(0.3);
    EXPECT_EQ(state(), "KickCombo.Kick1");
    h.runFor(2.0);
    ctrl->StartFlying();
    h.runFor(0.5);
    EXPECT_EQ(ctrl->controllerName(), "fly");
    EXPECT_TRUE(ext->flyParticles[0]->activeSelf());
    int landings = 0;
    engine::Subscriptions subs;
    subs.add(HeroControllerExtension::OnLandingEffect, [&] { ++landings; });
    ctrl->StopFlying();
    // The wait has to cover the way out of flight and the landing clip, because the clip's event
    // is what raises OnLandingEffect.
    h.runFor(4.0);
    EXPECT_EQ(ctrl->controllerName(), "baseC");
    EXPECT_FALSE(ext->flyParticles[0]->activeSelf());
    EXPECT_EQ(landings, 1);  // the landing clip's hook
}

TEST_F(RobotContent, PickingUpRunsTheClipHooksOnceAndPuttingDownEndsCarrying) {
    robot();
    ASSERT_TRUE(ctrl && ctrl->a);
    std::vector<std::string> heard;
    engine::Subscriptions subs;
    subs.add(HeroControllerExtension::HasPickedUpPerson, [&] { heard.push_back("picked up"); });
    subs.add(HeroControllerExtension::SwitchPersons, [&] { heard.push_back("switch"); });
    ctrl->PickUpPerson();
    EXPECT_TRUE(ctrl->isPersonInHand);
    h.runFor(4.0);
    // Comparing the whole list checks the order as well as the count: the person is picked up
    // first and switched second, each once.
    EXPECT_EQ(heard, (std::vector<std::string>{"picked up", "switch"}));
    EXPECT_EQ(ctrl->controllerName(), "baseCWithPersonInHand");
    // The animator flag has to be cleared again once the clip is done, or the pick-up could play a
    // second time.
    EXPECT_FALSE(ctrl->a->getBool("PickUp"));
    ctrl->PickUpPerson();  // already carrying: ignored
    EXPECT_TRUE(ctrl->isPersonInHand);
    ctrl->StartFlying();
    h.runFor(0.5);
    EXPECT_EQ(ctrl->controllerName(), "flyWithPersonInHand");
    // Called in flight with a person in hand, this ends both: the robot returns to the plain
    // ground controller, and PlayerState, which is true in flight, becomes false.
    ctrl->GotoNormalMode();
    h.runFor(3.0);
    EXPECT_FALSE(ctrl->isPersonInHand);
    EXPECT_EQ(ctrl->controllerName(), "baseC");
    EXPECT_FALSE(ctrl->PlayerState());
}

}  // namespace
