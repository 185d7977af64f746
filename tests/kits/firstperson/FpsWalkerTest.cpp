/*
 * Walks a physics-driven first-person body over flat ground, kerbs, walls and under a slab, and
 * checks its speed, height, stance and camera. Input fields are written directly; a test first
 * lets the body settle for 0.3 s, then holds an input long enough to reach a steady state before
 * measuring. Tests that loop over cases destroy the walker between rounds so that each starts
 * afresh at the origin.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/physics/CapsuleCollider.h"
#include "kits/firstperson/FirstPersonTypes.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;
using kits::FpsWalker;

namespace {

class Walker : public physicstest::PhysicsTest {
  protected:
    Walker() {
        kits::registerFirstPersonTypes();
        ground();
    }
    ~Walker() override { engine::Time::setTimeScale(1); }

    FpsWalker* walker(Vec3 at = {0, 0, 0}) {
        auto* o = object("Walker", at, "Player", 11);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.35f);
        o->addComponent<engine::Rigidbody>()->setMass(70);
        return o->addComponent<FpsWalker>();
    }
    engine::GameObject* block(Vec3 centre, Vec3 size) {
        auto* o = object("Block", centre);
        box(o, size);
        return o;
    }
    static Vec3 pos(FpsWalker* w) { return w->transform().position(); }
    // Only the horizontal part counts, so falling or stepping up does not change the result: a
    // velocity of (3, 5, 4) gives 5.
    static float speed(FpsWalker* w) {
        Vec3 v = w->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    void clear(FpsWalker* w, engine::GameObject* other = nullptr) {
        engine::Destroy(&w->gameObject());
        if (other) engine::Destroy(other);
        // Destruction takes effect during a step. Without it the next walker would be created
        // inside the old one, and the two bodies would push each other apart.
        h.step();
    }
};

TEST_F(Walker, ReachesWalkingSpeedStopsAndSprintsFaster) {
    auto* w = walker();
    h.runFor(0.3);
    ASSERT_TRUE(w->grounded);
    w->inputY = 1;
    h.runFor(1.0);
    EXPECT_NEAR(speed(w), w->walkSpeed, 0.05f);
    EXPECT_FALSE(w->sprintActive);
    w->sprintHold = true;
    h.runFor(1.0);
    EXPECT_NEAR(speed(w), w->sprintSpeed, 0.05f);
    EXPECT_TRUE(w->sprintActive);
    w->sprintHold = false;
    w->inputY = 0;
    h.runFor(1.0);
    EXPECT_LT(speed(w), 0.05f);
    EXPECT_FALSE(w->sprintActive);
    EXPECT_GT(w->sprintStopTime, 0);
    EXPECT_NEAR(pos(w).y, 0, 0.05f);
}

TEST_F(Walker, SpeedFollowsDirectionCrouchAndBulletTimeMultiplier) {
    // Expected speeds are literals built on a walking speed of 4: backward 4 * 0.6 = 2.4, sideways
    // 4 * 0.8 = 3.2, crouched 2, doubled 8. Sprint adds nothing sideways or while crouched. If the
    // walker's default speeds change, this table has to change with them.
    struct Case {
        const char* what;
        float x, y;
        bool crouch, sprint;
        float mult, expected;
    } cases[] = {
        {"backward", 0, -1, false, false, 1, 4 * 0.6f},
        {"strafe", 1, 0, false, false, 1, 4 * 0.8f},
        {"crouched", 0, 1, true, false, 1, 2},
        {"sprint only forward", 1, 0, false, true, 1, 4 * 0.8f},
        {"sprint crouched walks crouched", 0, 1, true, true, 1, 2},
        {"bullet time", 0, 1, false, false, 2, 8},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = walker();
        h.runFor(0.3);
        w->inputX = c.x;
        w->inputY = c.y;
        w->crouchHold = c.crouch;
        w->sprintHold = c.sprint;
        w->moveSpeedMult = c.mult;
        h.runFor(1.0);
        EXPECT_NEAR(speed(w), c.expected, 0.06f);
        clear(w);
    }
}

TEST_F(Walker, FacesTheViewYawAndWalksWhereItLooks) {
    auto* w = walker();
    auto* cam = object("Cam", {0, 1.6f, 0});
    cam->transform().setEulerAngles({30, 90, 0});  // looking down and along +x
    w->view = &cam->transform();
    h.runFor(0.3);
    w->inputY = 1;
    h.runFor(1.0);
    // At 4 m/s one second covers a little under 4 m, so 2.5 m leaves room for speeding up. Staying
    // near z = 0 shows that only the view's yaw steers.
    EXPECT_GT(pos(w).x, 2.5f);
    EXPECT_NEAR(pos(w).z, 0, 0.1f);
    EXPECT_GT(w->transform().forward().x, 0.999f);  // level: the pitch does not tip the body
}

TEST_F(Walker, ClimbsAKerbAndIsStoppedByAWall) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.15f, true}, Case{0.35f, true}, Case{0.7f, false}, Case{2.5f, false}}) {
        SCOPED_TRACE(c.height);
        // Centring the block at half its height rests it on the ground, and its near face is at z
        // = 12 - 20 / 2 = 2. It reaches to z = 22, so a walker that climbs is still on top after
        // three seconds.
        auto* obstacle = block({0, c.height / 2, 12}, {6, c.height, 20});
        auto* w = walker();
        h.runFor(0.3);
        w->inputY = 1;
        h.runFor(3.0);
        if (c.climbs) {
            EXPECT_NEAR(pos(w).y, c.height, 0.06f);
            EXPECT_GT(pos(w).z, 3.0f);
        } else {
            // The body's centre must stop one capsule radius short of the face: 2 - 0.35 = 1.65,
            // plus 0.05 of tolerance.
            EXPECT_LT(pos(w).z, 2.0f - 0.35f + 0.05f);
            EXPECT_LT(pos(w).y, 0.1f);
        }
        EXPECT_GT(w->transform().up().y, 0.999f);
        clear(w, obstacle);
    }
}

TEST_F(Walker, CrouchLowersTheEyeAndStaysDownUnderALowCeiling) {
    auto* w = walker();
    h.runFor(0.3);
    float standing = w->eyePosition().y;
    EXPECT_NEAR(standing, w->standingHeight - w->eyeBelowTop, 0.05f);
    w->crouchHold = true;
    h.runFor(0.5);
    EXPECT_TRUE(w->crouched);
    EXPECT_NEAR(w->eyePosition().y, w->crouchingHeight - w->eyeBelowTop, 0.05f);
    EXPECT_LT(w->heightModifier, -0.5f);

    // Crawl under a slab 1.4 m up, then let go of crouch: no room to stand.
    auto* slab = block({0, 1.4f + 0.25f, 3}, {4, 0.5f, 2});
    // Crouched speed is 2 m/s, so 1.5 s brings the walker to about z = 3, the middle of a slab
    // that spans z = 2 to 4.
    w->inputY = 1;
    h.runFor(1.5);
    w->inputY = 0;
    h.runFor(0.5);
    // These are assertions because the ceiling check means nothing unless the walker really
    // stopped under the slab; the limits keep it 0.3 m inside either edge.
    ASSERT_GT(pos(w).z, 2.3f);
    ASSERT_LT(pos(w).z, 3.7f);
    w->crouchHold = false;
    h.runFor(0.5);
    EXPECT_TRUE(w->crouched);
    // Out in the open again it stands.
    w->inputY = 1;
    // Even at crouched speed this carries it about 3 m further, well beyond the slab's edge at z =
    // 4.
    h.runFor(1.5);
    w->inputY = 0;
    h.runFor(0.5);
    EXPECT_FALSE(w->crouched);
    EXPECT_NEAR(w->eyePosition().y, standing, 0.05f);
    engine::Destroy(slab);
}

TEST_F(Walker, JumpsOncePerPressFromTheGroundOnly) {
    auto* w = walker();
    h.runFor(0.3);
    w->jumpHold = true;
    float top = 0;
    // The highest point is kept along the way because the jump is over by the end of the loop. The
    // button stays down throughout, so landing must clear jumping without starting another jump.
    for (int i = 0; i < 120; ++i) {
        step();
        top = std::max(top, pos(w).y);
    }
    // Held all along: one jump, then back on the ground.
    EXPECT_GT(top, 0.8f);
    EXPECT_TRUE(w->grounded);
    EXPECT_NEAR(pos(w).y, 0, 0.05f);
    EXPECT_FALSE(w->jumping);
}

TEST_F(Walker, CameraSitsAtTheEyeOrBehindItInTheThirdPersonView) {
    auto* w = walker();
    auto* cam = object("Cam", {0, 0, 0}, "Untagged", 0, &w->gameObject());
    auto* cc = cam->addComponent<kits::FpsCameraControl>();
    h.runFor(0.3);
    // The test never assigns walker, so the camera control has found it by itself from its place
    // under the walker object.
    EXPECT_EQ(cc->walker.get(), w);
    EXPECT_NEAR(cam->transform().position().y, w->eyePosition().y, 0.02f);
    EXPECT_NEAR(cam->transform().position().z, 0, 0.02f);
    cc->thirdPerson = true;
    h.runFor(1.0);
    EXPECT_NEAR(cc->currentDistance(), cc->thirdPersonDistance, 1e-3f);
    EXPECT_LT(cam->transform().position().z, -cc->thirdPersonDistance + 0.05f);
    EXPECT_GT(cc->camModeSwitchedTime, 0);
    // A wall behind pulls it in.
    auto* wall = block({0, 1.5f, -1.2f}, {4, 3, 0.2f});
    // The wall's near face is at z = -1.2 + 0.1 = -1.1, so the camera has to end up between that
    // face and the walker.
    h.runFor(0.2);
    EXPECT_GT(cam->transform().position().z, -1.1f);
    engine::Destroy(wall);
}

}  // namespace
