/*
 * Loads the FirstPersonTest scene through the test harness and checks the player that content
 * builds: its references, its walk and body clips, and the reticle it picks. SetUp registers the
 * types and systems before the load, because the scene needs them, then runs ten steps before
 * looking up the player. The tests drive the scene with injected keys or by writing the look's
 * target angles, let simulated time pass, and read the outcome from components found by path.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Prefabs.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/firstperson/VisibleBody.h"
#include "game/state/GameConstants.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/NpcAgent.h"
#include "kits/firstperson/NpcRegistry.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

// The first-person player as content builds it, in its test scene.
class FirstPersonContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
        engine::installInput(h.engine(), false);
        engine::ClipSet::clearCache();
        GameConstants::currentLevel = 1;
        // These are statics that outlive a test, so they are set before the load; zero hands over
        // no health from the robot.
        GameConstants::hitPointsLeft = 0;
        // load returns a text that is empty on success. A fatal failure here, or on the null check
        // below, keeps the test body from running.
        ASSERT_EQ(h.load("FirstPersonTest"), "");
        h.step(10);
        player = h.component<FPSPlayer>("/FPSPlayer");
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        // Key state is static: a W still held when a test ends early would walk the next test's
        // player.
        engine::Input::releaseAll();
        engine::Prefabs::clear();
    }

    testing_support::Harness h;
    FPSPlayer* player = nullptr;
};

TEST_F(FirstPersonContent, TheRigIsWiredTogether) {
    EXPECT_TRUE(player->crosshair && player->hitmarker && player->painFadeObj && player->levelLoadFadeObj);
    EXPECT_EQ(player->reticleShown(), player->aimingReticle);
    auto* weapons = h.component<kits::PlayerWeapons>("/FPSPlayer");
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->weaponOrder.size(), 3u);
    // Ten steps may end in the middle of a weapon switch, so either state passes.
    EXPECT_TRUE(weapons->armed() || weapons->switching);
    auto* shooter = h.component<kits::NpcAgent>("/Shooter");
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(kits::NpcRegistry::find()->count(), 1);
    // Only the shadow of the body shows from inside it, the head's too.
    for (auto* r : h.find("/FPSPlayer/Body")->getComponentsInChildren<engine::MeshRenderer>())
        EXPECT_TRUE(r->shadowsOnly) << r->gameObject().name();
}

TEST_F(FirstPersonContent, KeysWalkAndTheBodyPlaysItsClips) {
    auto* body = h.component<VisibleBody>("/FPSPlayer/Body");
    ASSERT_NE(body, nullptr);
    h.runFor(0.5);
    EXPECT_EQ(body->clip(), "idle2");
    // Measured after the idle half second, so that settling does not count as walking.
    float from = player->transform().position().z;
    engine::Input::injectKey("W", true);
    h.runFor(1.0);
    EXPECT_GT(player->transform().position().z - from, 2.0f);
    EXPECT_EQ(body->clip(), "walk");
    engine::Input::injectKey("W", false);
}

TEST_F(FirstPersonContent, LookingAtTheShooterTurnsTheReticleRed) {
    auto* look = h.component<SmoothMouseLook>("/FPSPlayer/FPSCamera");
    ASSERT_NE(look, nullptr);
    // The shooter stands 9 m ahead and 1.5 m to the right, chest 0.5 m below the eye.
    look->rotationX = 9.5f;
    // Both angles follow from the distances: atan(1.5 / 9) is about 9.5 degrees to the right,
    // atan(0.5 / 9) about 3 degrees down.
    look->rotationY = 3;
    h.runFor(1.0);
    EXPECT_EQ(player->reticleShown(), player->enemyAimingReticle);
    // Turning well to the left takes the shooter out of the aim, and the red reticle must not
    // stick.
    look->rotationX = -30;
    h.runFor(1.0);
    EXPECT_EQ(player->reticleShown(), player->aimingReticle);
}

}  // namespace
