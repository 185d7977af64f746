/*
 * Hangs a visible body on the coded first-person rig and checks what it plays and shows: clip and
 * speed for each kind of movement, shadow or whole mesh by camera view, turning, and height below
 * the player. The body takes its state from the walker, the input, the player and the camera
 * control, so the tests write to those and then let the body update. A last test lets physics
 * carry a spent shell until it is removed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Destroy.h"
#include "engine/render/MeshRenderer.h"
#include "game/firstperson/ShellRemover_Handler.h"
#include "game/firstperson/VisibleBody.h"
#include "tests/game/firstperson/FirstPersonFixture.h"

namespace {

class Body : public fptest::FirstPersonTest {
  protected:
    // The rig comes first, because the body hangs under its player and the arms under its camera.
    // The mesh gets a parent of its own since that is the object scaled in third person.
    Body() {
        rig(100);
        auto* b = object("Body", {}, "Untagged", 11, &player->gameObject());
        body = b->addComponent<VisibleBody>();
        auto* meshParent = object("MeshParent", {}, "Untagged", 11, b);
        auto* mesh = object("Mesh", {}, "Untagged", 11, meshParent);
        full = mesh->addComponent<engine::MeshRenderer>();
        body->shadowSkinnedMesh = full;
        arms =
            object("Arms", {}, "Untagged", 11, &camera->gameObject())->addComponent<engine::MeshRenderer>();
        body->fpSkinnedMesh = arms;
        h.runFor(0.2);
    }
    VisibleBody* body = nullptr;
    engine::MeshRenderer* full = nullptr;
    engine::MeshRenderer* arms = nullptr;
};

TEST_F(Body, ClipAndSpeedFollowTheMovement) {
    // The sign of the speed gives the direction: walking back plays the walk clip at -1.27, in
    // reverse. Zooming slows the walk to 1.27 * 0.67 = 0.851, close to the crouched 0.84 but still
    // told apart by the tolerance of 0.001.
    struct Case {
        const char* what;
        float x, y;
        bool sprint, zoomed, crouch;
        const char* clip;
        float speed;
    } cases[] = {
        {"standing still", 0, 0, false, false, false, "idle2", 1},
        {"walking forward", 0, 1, false, false, false, "walk", 1.27f},
        {"zoomed walking forward", 0, 1, false, true, false, "walk", 1.27f * 0.67f},
        {"walking back", 0, -1, false, false, false, "walk", -1.27f},
        {"sprinting backward", 0, -1, true, false, false, "run", -2},
        {"sprinting forward", 0, 1, true, false, false, "run", 2},
        {"strafing right", 1, 0, false, false, false, "straferight", 1.27f},
        {"strafing left crouched", -1, 0, false, false, true, "crouchstrafeleft", 0.84f},
        {"crouched still", 0, 0, false, false, true, "crouchidle", 1},
        {"crouched walking", 0, 1, false, false, true, "crouchwalk", 0.84f},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        input->crouchHold = c.crouch;
        player->zoomed = c.zoomed;
        // Time for crouching and zooming to take hold before the movement is written.
        h.runFor(0.3);
        // The walker's state as the body reads it, held for one step.
        walker->inputX = c.x;
        walker->inputY = c.y;
        input->moveX = c.x;
        walker->sprintActive = c.sprint;
        walker->grounded = true;
        // Called directly, because in a full step the walker would take its input from
        // InputControl again and overwrite the values above.
        body->fixedUpdate();
        EXPECT_EQ(body->clip(), c.clip);
        EXPECT_NEAR(body->clipSpeed(), c.speed, 1e-3f);
    }
}

TEST_F(Body, StandingStillTheBodyTurnsToItsIdleAngle) {
    h.runFor(3.0);
    EXPECT_EQ(body->clip(), "idle2");
    EXPECT_NEAR(body->yawOffset(), body->idleAngle, 1e-3f);
}

TEST_F(Body, InTheAirItPlaysJumpSlowly) {
    walker->jumpHold = true;
    // Eight steps are enough to leave the ground and too few to land again.
    for (int i = 0; i < 8; ++i) step();
    EXPECT_FALSE(walker->grounded);
    EXPECT_EQ(body->clip(), "jump");
    EXPECT_FLOAT_EQ(body->clipSpeed(), 0.3f);
}

TEST_F(Body, FirstPersonShowsOnlyTheShadowAndThirdPersonTheWholeBody) {
    EXPECT_TRUE(full->shadowsOnly);
    EXPECT_TRUE(full->castShadows);
    EXPECT_TRUE(arms->enabled());
    control->thirdPerson = true;
    h.runFor(0.1);
    EXPECT_FALSE(full->shadowsOnly);
    EXPECT_FALSE(arms->enabled());
    EXPECT_TRUE(arms->gameObject().activeSelf()) << "the held weapon under the arms keeps running";
    // The third-person size is set on the mesh's parent, not on the mesh itself.
    EXPECT_FLOAT_EQ(full->transform().parent()->localScale().x, body->tpMeshScale);
    control->thirdPerson = false;
    h.runFor(0.1);
    EXPECT_TRUE(full->shadowsOnly);
    EXPECT_TRUE(arms->enabled());
}

TEST_F(Body, AfterASwitchToThirdPersonTheBodyTurnsSlowlyThenSpeedsUp) {
    control->thirdPerson = true;
    h.step(1, 1.0 / 60);  // the camera control notes the switch
    step();
    // The turn speed restarts near 14 and climbs to a ceiling of 64, which it reaches within three
    // seconds. The tolerance covers what it gains in these first steps.
    EXPECT_NEAR(body->slerpSpeedNow(), 14, 1.0f);
    h.runFor(3.0);
    EXPECT_FLOAT_EQ(body->slerpSpeedNow(), 64);
}

TEST_F(Body, TheBodyStandsBelowThePlayerByItsDrop) {
    h.runFor(1.0);
    // World heights are compared, so the result does not depend on where the player came to rest.
    float drop = player->transform().position().y - body->transform().position().y;
    EXPECT_NEAR(drop, body->modelUpFP, 0.05f);
}

class Shells : public fptest::FirstPersonTest {};

TEST_F(Shells, ASpentShellFliesForwardAndIsGoneAfterHalfASecond) {
    engine::registerType<ShellRemover_Handler>("ShellRemover_Handler");
    auto* shell = object("Shell", {0, 2, 0});
    shell->transform().setEulerAngles({0, 90, 0});  // forward is +x
    box(shell, {0.05f, 0.05f, 0.1f});
    body(shell)->setMass(0.05f);
    shell->addComponent<ShellRemover_Handler>();
    h.runFor(0.2);
    ASSERT_NE(h.find("Shell"), nullptr);
    EXPECT_GT(shell->transform().position().x, 0.5f);
    // Brings the total to 0.6 seconds, past the half second after which the shell is destroyed.
    // The pointer must not be used from here on, so the shell is looked up by name.
    h.runFor(0.4);
    EXPECT_EQ(h.find("Shell"), nullptr);
}

}  // namespace
