#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::Vec3;
using physicstest::Recorder;

namespace {

using Bodies = physicstest::PhysicsTest;

// Free fall from rest covers g t^2 / 2 = 4.905 m in one second of game time, whatever the
// step length or time scale; the step scheme adds at most a few per cent.
TEST_F(Bodies, FallsAboutFourPointNineMetresInOneSecondOfGameTime) {
    struct Case {
        const char* name;
        float fixedDt;
        float timeScale;
        float bulletTimeDt;  // fixedDeltaTime set halfway through, 0 for none
    };
    const Case cases[] = {
        {"default step", 0.02f, 1, 0},
        {"short step", 0.005f, 1, 0},
        {"time scale 0.3", 0.02f, 0.3f, 0},
        {"step changed halfway", 0.02f, 0.5f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::setFixedDeltaTime(c.fixedDt);
        engine::Time::setTimeScale(c.timeScale);
        auto* rb = ball("Ball", {0, 100, 0});
        double gameStart = engine::Time::time(), realStart = engine::Time::unscaledTime();
        double realSeconds = 1.0 / c.timeScale;
        if (c.bulletTimeDt > 0) {
            h.runFor(realSeconds / 2);
            engine::Time::setFixedDeltaTime(c.bulletTimeDt);
            h.runFor(realSeconds / 2);
        } else {
            h.runFor(realSeconds);
        }
        EXPECT_NEAR(engine::Time::unscaledTime() - realStart, realSeconds, 1.0 / 60);
        EXPECT_NEAR(engine::Time::time() - gameStart, 1.0, 0.01);
        EXPECT_NEAR(100 - rb->transform().position().y, 4.905, 0.15);
        EXPECT_NEAR(rb->velocity().y, -9.81, 0.25);
        engine::Destroy(&rb->gameObject());
        step();
    }
}

TEST_F(Bodies, ForcesInEachModeGiveTheirVelocity) {
    // A 2 kg body without gravity, pushed once with 4 units along x.
    struct Case {
        const char* name;
        ForceMode mode;
        bool torque;
        float atOnce;     // velocity straight after the call
        float afterStep;  // after one 0.02 s step
    };
    const Case cases[] = {
        {"force", ForceMode::Force, false, 0, 0.04f},  // 4 N / 2 kg * 0.02 s
        {"acceleration", ForceMode::Acceleration, false, 0, 0.08f},
        {"impulse", ForceMode::Impulse, false, 2, 2},
        {"velocity change", ForceMode::VelocityChange, false, 4, 4},
        // A 2 kg ball of radius 0.5 has inertia 0.2 about every axis.
        {"torque", ForceMode::Force, true, 0, 0.4f},
        {"angular acceleration", ForceMode::Acceleration, true, 0, 0.08f},
        {"angular impulse", ForceMode::Impulse, true, 20, 20},
        {"angular velocity change", ForceMode::VelocityChange, true, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rb = ball("Ball", {0, 0, 0});
        rb->setUseGravity(false);
        rb->setMass(2);
        rb->setAngularDrag(0);
        rb->setMaxAngularVelocity(100);
        auto read = [&] { return c.torque ? rb->angularVelocity().x : rb->velocity().x; };
        if (c.torque)
            rb->addTorque({4, 0, 0}, c.mode);
        else
            rb->addForce({4, 0, 0}, c.mode);
        EXPECT_NEAR(read(), c.atOnce, 1e-4);
        step();
        EXPECT_NEAR(read(), c.afterStep, 1e-4);
        step();  // a push lasts one step
        EXPECT_NEAR(read(), c.afterStep, 1e-4);
        engine::Destroy(&rb->gameObject());
        step();
    }
}

TEST_F(Bodies, AKinematicBodyMadeDynamicAndPushedAtAPointFliesOff) {
    // The killing blow: an enemy body that its animation moved until now.
    auto* enemy = object("Enemy", {0, 1, 0});
    enemy->transform().setEulerAngles({0, 90, 0});  // its forward is world +x
    box(enemy, {0.6f, 2, 0.6f});
    auto* rb = body(enemy, true);
    auto* pivot = object("Pivot", {0, 0.8f, 0}, "Untagged", 0, enemy);
    rb->addForce({0, 100, 0}, ForceMode::Impulse);  // kinematic bodies ignore pushes
    step(10);
    EXPECT_NEAR(enemy->transform().position().y, 1, 1e-5);

    rb->setIsKinematic(false);
    rb->addForceAtPosition(Vec3{1, 0, 0} * 2000, pivot->transform().position());
    rb->addRelativeForce(Vec3{0, 0, 1} * 2000);
    step();
    EXPECT_GT(rb->velocity().x, 50);            // both pushes along world x, over one step
    EXPECT_LT(rb->angularVelocity().z, -0.5f);  // pushed above its centre: it topples
    step(10);
    EXPECT_GT(enemy->transform().position().x, 5);
    EXPECT_LT(rb->velocity().y, 0);  // and falls
}

TEST_F(Bodies, DragSlowsAndConstraintsHold) {
    auto* slowed = ball("Slowed", {0, 0, 0});
    slowed->setUseGravity(false);
    slowed->setDrag(1);
    slowed->setVelocity({10, 0, 0});
    auto* pinned = ball("Pinned", {0, 0, 10});
    pinned->setConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
    step(50);
    // About e^-1 of the speed is left after one second at drag 1.
    EXPECT_NEAR(slowed->velocity().x, 3.7f, 0.2f);
    pinned->addForceAtPosition({0, 0, 50}, pinned->transform().position() + Vec3{0, 0.5f, 0},
                               ForceMode::Impulse);
    step();
    EXPECT_NEAR(pinned->transform().position().y, 0, 1e-5);
    EXPECT_NEAR(pinned->angularVelocity().length(), 0, 1e-6);
    EXPECT_NEAR(pinned->velocity().z, 50, 1e-3);
}

TEST_F(Bodies, LandingIsOneCollisionEnterOnEachSideWithPointNormalAndSpeed) {
    auto* g = ground();
    auto* onGround = g->addComponent<Recorder>();
    auto* rb = ball("Ball", {0, 1.7f, 0}, "Ball");  // 1.2 m of fall: about 4.9 m/s at impact
    auto* onBall = rb->gameObject().addComponent<Recorder>();
    step(100);
    EXPECT_EQ(onBall->take(), std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(onGround->take(), std::vector<std::string>{"hit Ball"});
    ASSERT_EQ(onBall->hits.size(), 1u);
    const engine::Collision& hit = onBall->hits[0];
    EXPECT_EQ(hit.collider, g->getComponent<engine::Collider>());
    EXPECT_EQ(hit.thisCollider, rb->getComponent<engine::Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 0, 0.05f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);
    EXPECT_NEAR(hit.relativeVelocity.y, -4.85f, 0.25f);
    EXPECT_NEAR(onGround->hits[0].normal.y, -1, 1e-3);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);  // at rest on the ground
}

TEST_F(Bodies, IgnoredPairsNeverCollide) {
    for (bool byLayer : {true, false}) {
        SCOPED_TRACE(byLayer ? "layers" : "colliders");
        auto* g = ground(8);
        auto* onGround = g->addComponent<Recorder>();
        auto* rb = ball("Ball", {0, 1, 0}, "Ball", 9);
        if (byLayer)
            engine::Physics::ignoreLayerCollision(8, 9);
        else
            engine::Physics::ignoreCollision(*g->getComponent<engine::Collider>(),
                                             *rb->getComponent<engine::Collider>());
        step(50);
        EXPECT_LT(rb->transform().position().y, -3);
        EXPECT_TRUE(onGround->take().empty());
        engine::Physics::ignoreLayerCollision(8, 9, false);
        engine::Destroy(g);
        engine::Destroy(&rb->gameObject());
        step();
    }
}

TEST_F(Bodies, MovingTheTransformOfADynamicBodyTeleportsIt) {
    auto* rb = ball("Ball", {0, 0, 0});
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    step();
    rb->transform().setPosition({10, 0, 0});
    step();
    EXPECT_NEAR(rb->transform().position().x, 10.02f, 1e-4);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5);  // the velocity is kept
}

TEST_F(Bodies, AKinematicBodyMovedByItsTransformPushesDynamicOnes) {
    auto* pusher = object("Pusher", {-2, 0.5f, 0});
    box(pusher, {1, 1, 1});
    auto* kin = body(pusher, true);
    ground();
    auto* crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    step(5);
    for (int i = 0; i < 50; ++i) {
        pusher->transform().translate({0.05f, 0, 0}, true);  // 2.5 m/s
        step();
    }
    EXPECT_NEAR(kin->velocity().x, 2.5f, 0.01f);
    EXPECT_GT(crate->transform().position().x, 1);
}

TEST_F(Bodies, ABodyMadeOfSeveralCollidersBalancesOnTheirCentre) {
    // Two equal boxes side by side on one object: the centre of mass sits between them.
    auto* o = object("Dumbbell", {0, 5, 0});
    box(o, {1, 1, 1})->setCenter({-1, 0, 0});
    box(o, {1, 1, 1})->setCenter({3, 0, 0});
    auto* rb = body(o);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-4);
    step(10);
    EXPECT_NEAR(rb->angularVelocity().length(), 0, 1e-4);  // gravity alone does not spin it
    EXPECT_NEAR(o->transform().position().x, 0, 1e-4);
}

}  // namespace
