/*
 * Drives a third-person hero body and its follow camera on flat ground. Device input is switched
 * off on both, so the fields a test writes stay in force; the physics steps then turn them into
 * motion that is read back as position, speed and tilt. A hero is given 0.3 s to settle before it
 * is moved, as jumping and walking start from the ground.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/Find.h"
#include "engine/physics/CapsuleCollider.h"
#include "kits/hero/HeroCamera.h"
#include "kits/hero/HeroController.h"
#include "kits/hero/HeroTypes.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;
using kits::HeroController;

namespace {

class HeroWalk : public physicstest::PhysicsTest {
  protected:
    HeroWalk() {
        kits::registerHeroTypes();
        ground();
    }
    ~HeroWalk() override { engine::Time::setTimeScale(1); }

    // A 1.8 m character standing at `at`, facing +z, inputs set by the test.
    HeroController* hero(Vec3 at = {0, 0, 0}) {
        auto* o = object("Hero", at, "Player", 11);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        c->setCenter({0, 0.9f, 0});
        o->addComponent<engine::Rigidbody>()->setMass(80);
        auto* hc = o->addComponent<HeroController>();
        // With input reading left on, the controller could replace the v, sprint and jump values
        // that the tests set.
        hc->readInput = false;
        return hc;
    }
    engine::GameObject* block(const std::string& name, Vec3 centre, Vec3 size) {
        auto* o = object(name, centre);
        box(o, size);
        return o;
    }
    static Vec3 pos(HeroController* hc) { return hc->transform().position(); }
    static float speed(HeroController* hc) {
        Vec3 v = hc->rb->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
};

TEST_F(HeroWalk, HeldForwardReachesWalkingSpeedAndStopsShortOnRelease) {
    auto* hc = hero();
    h.runFor(0.3);
    ASSERT_TRUE(hc->grounded());
    hc->v = 1;
    h.runFor(1.0);
    EXPECT_NEAR(speed(hc), hc->walkSpeed, 0.05f);
    EXPECT_GT(pos(hc).z, 2.0f);
    hc->v = 0;
    // Measuring from the point of release limits the slide itself to half a metre, however far the
    // hero walked before.
    float released = pos(hc).z;
    h.runFor(1.0);
    EXPECT_LT(speed(hc), 0.05f);
    EXPECT_LT(pos(hc).z - released, 0.5f);
    EXPECT_NEAR(pos(hc).y, 0, 0.05f);
}

TEST_F(HeroWalk, MovesRelativeToTheCameraAndTurnsToFaceTheWay) {
    auto* hc = hero();
    auto* cam = object("Cam", {0, 2, -5});
    cam->transform().setEulerAngles({10, 90, 0});  // looking along +x
    hc->cam = &cam->transform();
    h.runFor(0.3);
    hc->v = 1;
    h.runFor(1.5);
    // Forward input now means the camera's forward, +x. The hero starts out facing +z, so the z
    // tolerance leaves room for some drift while it turns.
    EXPECT_GT(pos(hc).x, 2.5f);
    EXPECT_NEAR(pos(hc).z, 0, 0.3f);
    // A forward x of 0.95 allows roughly 18 degrees of error in the heading.
    EXPECT_GT(hc->transform().forward().x, 0.95f);
    hc->sprint = true;
    h.runFor(1.0);
    EXPECT_NEAR(speed(hc), hc->sprintSpeed, 0.1f);
}

TEST_F(HeroWalk, StepsOntoLowObstaclesAndIsStoppedByTallOnes) {
    struct Case {
        float height;
        bool climbs;
    };
    // The heights bracket the step limit: 0.32 m must still be climbed and 0.6 m must not. A
    // change to the controller's step height that crosses either value fails here.
    for (Case c : {Case{0.2f, true}, Case{0.32f, true}, Case{0.6f, false}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.height);
        auto* obstacle = block("Obstacle", {0, c.height / 2, 12}, {6, c.height, 20});
        auto* hc = hero();
        h.runFor(0.3);
        hc->v = 1;
        h.runFor(3.0);
        if (c.climbs) {
            EXPECT_NEAR(pos(hc).y, c.height, 0.06f);
            EXPECT_GT(pos(hc).z, 2.5f);
        } else {
            // The obstacle's near face is at z = 12 - 10 = 2, and the capsule's centre stops a
            // radius of 0.4 before it, at 1.6, with 0.05 of tolerance.
            EXPECT_LT(pos(hc).z, 2.0f - 0.4f + 0.05f);
            EXPECT_LT(pos(hc).y, 0.1f);
        }
        // Pressed against the wall or not, it stays upright.
        EXPECT_GT(hc->transform().up().y, 0.999f);
        engine::Destroy(&hc->gameObject());
        engine::Destroy(obstacle);
        // Both objects go away during this step; the next hero and obstacle are placed where these
        // stood and would otherwise overlap them.
        h.step();
    }
}

TEST_F(HeroWalk, JumpsFromTheGroundOnlyAndFallsBack) {
    auto* hc = hero();
    h.runFor(0.3);
    // The flag is up for a single step, so the whole height reached comes from one short press.
    hc->jump = true;
    step();
    hc->jump = false;
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        top = std::max(top, pos(hc).y);
    }
    EXPECT_GT(top, 1.0f);
    h.runFor(1.0);
    EXPECT_TRUE(hc->grounded());
    EXPECT_NEAR(pos(hc).y, 0, 0.05f);
}

TEST_F(HeroWalk, SlowMotionMovesItTheSameFractionPerRealSecond) {
    // Brings a fresh hero to walking speed at normal time and only then applies the scale, so that
    // speeding up does not distort the distance. The scale goes back to 1 before returning because
    // it is global and the next call has to settle at normal speed.
    auto distanceIn = [&](float scale) {
        auto* hc = hero();
        h.runFor(0.3);
        hc->v = 1;
        h.runFor(1.0);
        engine::Time::setTimeScale(scale);
        float from = pos(hc).z;
        h.runFor(1.0);
        float moved = pos(hc).z - from;
        engine::Time::setTimeScale(1);
        engine::Destroy(&hc->gameObject());
        h.step();
        return moved;
    };
    float normal = distanceIn(1);
    float slow = distanceIn(0.3f);
    // A hero that covers 3 m in the normal second should cover about 0.9 m in the slowed one.
    EXPECT_NEAR(slow / normal, 0.3f, 0.03f);
}

TEST_F(HeroWalk, RagdollLetsTheBodyTip) {
    auto* hc = hero();
    h.runFor(0.3);
    hc->enterRagdoll();
    // The impulse turns the body about its forward axis, so it falls sideways. An up.y below 0.9
    // means a tilt of more than about 25 degrees, which the walking states do not allow.
    hc->rb->addTorque({0, 0, 400}, engine::ForceMode::Impulse);
    h.runFor(2.0);
    EXPECT_EQ(hc->baseState, HeroController::BaseState::PhysX);
    EXPECT_LT(hc->transform().up().y, 0.9f);
}

TEST_F(HeroWalk, CameraKeepsInFrontOfWallsAndStandsBackInFlight) {
    auto* hc = hero();
    auto* camObj = object("Camera", {0, 0, 0});
    auto* cam = camObj->addComponent<kits::HeroCamera>();
    cam->readInput = false;
    cam->target = &hc->transform();
    // With pitch and yaw at zero the camera stands straight behind the target, so its z alone
    // shows the distance.
    cam->pitch = 0;
    cam->yaw = 0;
    h.step(5);
    EXPECT_NEAR(cam->currentDistance(), cam->distance, 1e-3f);
    EXPECT_NEAR(camObj->transform().position().z, -cam->distance, 0.01f);
    // A wall 3 m behind: the camera comes in to stay on the robot's side of it.
    block("Wall", {0, 2, -3}, {10, 4, 0.5f});
    // The wall is 0.5 m thick and its near face is at z = -2.75, which is the limit checked below.
    // Two steps suffice, so the camera is pulled in without a slow ease.
    h.step(2);
    EXPECT_GT(camObj->transform().position().z, -3 + 0.25f);
    engine::Destroy(engine::find("Wall"));
    h.step(2);
    // Setting the state directly is enough for the camera to aim for flyDistance; the two seconds
    // let it ease out there.
    hc->baseState = HeroController::BaseState::Fly;
    h.runFor(2);
    EXPECT_NEAR(cam->currentDistance(), cam->flyDistance, 0.1f);
    // The look axes never tip the camera over the top.
    cam->pitch = 200;
    // The clamp is applied when the camera updates, not when pitch is written, hence the step.
    h.step();
    EXPECT_FLOAT_EQ(cam->pitch, cam->maxPitch);
}

}  // namespace
