/*
 * Checks the engine's angle and smoothing helpers against worked numbers: shortest turns in
 * degrees, signed angles about an axis, damped movement towards a target and the smoothed frame
 * time. The damping loops feed each result back in along with a velocity that the caller keeps
 * between steps. The last test also runs an Engine under a changed time scale, which is static
 * state and has to be put back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Time.h"

namespace {

TEST(Angles, WrapAndSignedDifferencesTakeTheShortWayRound) {
    // From 350 to 10 the plain difference is -340, and a full turn added gives 20. An exact half
    // turn comes out as +180 whichever way it is written.
    struct Case {
        float from, to, delta;
    } cases[] = {
        {0, 90, 90},  {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
        {725, 0, -5}, {-725, 0, 5},  {90, 90, 0},    {-30, 330, 0},
    };
    for (auto c : cases)
        EXPECT_NEAR(engine::deltaAngle(c.from, c.to), c.delta, 1e-3f) << c.from << " -> " << c.to;

    // The range is above -180 up to and including 180, so -180 becomes 180. NaN gives 0.
    struct Wrap {
        float in, out;
    } wraps[] = {{0, 0}, {180, 180}, {-180, 180}, {181, -179}, {725, 5}, {-725, -5}, {360, 0}, {NAN, 0}};
    for (auto w : wraps) EXPECT_NEAR(engine::wrapAngle(w.in), w.out, 1e-3f) << w.in;
}

TEST(Angles, MoveTowardsAndLerpCrossZero) {
    EXPECT_NEAR(engine::moveTowardsAngle(350, 10, 5), 355, 1e-3f);
    EXPECT_NEAR(engine::moveTowardsAngle(350, 10, 50), 370, 1e-3f);  // lands on the target, unwrapped
    // Results carry on from the start angle: half of the 20 degree turn from 350 is 360, not 0.
    EXPECT_NEAR(engine::lerpAngle(350, 10, 0.5f), 360, 1e-3f);
    EXPECT_NEAR(engine::lerpAngle(10, 350, 2.0f), -10, 1e-3f);  // t is clamped to 1
}

TEST(Angles, SignedAngleFollowsTheRotationAboutTheAxis) {
    using engine::Vec3;
    EXPECT_NEAR(engine::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90, 1e-3f);
    EXPECT_NEAR(engine::signedAngle(Vec3::forward(), -Vec3::right(), Vec3::up()), -90, 1e-3f);
    // Agrees with the yaw of a rotation.
    Vec3 turned = engine::Quat::euler({0, 37, 0}) * Vec3::forward();
    EXPECT_NEAR(engine::signedAngle(Vec3::forward(), turned, Vec3::up()), 37, 1e-2f);
    // A zero vector has no direction, so the angle is exactly 0 and not NaN.
    EXPECT_EQ(engine::signedAngle(Vec3::zero(), Vec3::right(), Vec3::up()), 0);
}

TEST(SmoothDamp, SettlesOnTheTargetWithoutOvershootAtAnyStep) {
    // The steps run from far below the 0.3 smoothing time to more than six times it. Even the
    // shortest covers 3.3 seconds in 400 steps, time enough to settle.
    for (float dt : {1.0f / 120, 1.0f / 30, 0.25f, 2.0f}) {
        float x = 0, v = 0, highest = 0;
        for (int i = 0; i < 400; ++i) {
            x = engine::smoothDamp(x, 10, v, 0.3f, dt);
            highest = std::max(highest, x);
        }
        EXPECT_LE(highest, 10.0f) << dt;
        EXPECT_NEAR(x, 10, 1e-3f) << dt;
    }
    // About smoothTime to cover most of the way.
    float x = 0, v = 0;
    // 18 steps of 1/60 make 0.3 seconds, exactly one smoothing time.
    for (int i = 0; i < 18; ++i) x = engine::smoothDamp(x, 1, v, 0.3f, 1.0f / 60);
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 0.95f);
    // v still holds speed from the loop, yet a step of no time must not move the value.
    float still = engine::smoothDamp(3, 7, v, 0.3f, 0);
    EXPECT_EQ(still, 3);
}

TEST(SmoothDamp, VectorsAndAnglesUseTheSameSpring) {
    engine::Vec3 p{}, vel{};
    for (int i = 0; i < 300; ++i) p = engine::smoothDamp(p, {1, -2, 3}, vel, 0.1f, 1.0f / 60);
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.y, -2, 1e-3f);
    EXPECT_NEAR(p.z, 3, 1e-3f);
    float a = 350, av = 0;
    for (int i = 0; i < 300; ++i) a = engine::smoothDampAngle(a, 10, av, 0.1f, 1.0f / 60);
    // The angle settles near 370, so it is wrapped before being compared with 10.
    EXPECT_NEAR(engine::wrapAngle(a), 10, 1e-2f);
    EXPECT_GT(a, 350);  // went up through 360, not down through 180
}

TEST(SmoothFrameTime, FollowsTheFrameRateAndShrugsOffOneSlowFrame) {
    // With no earlier value, the first frame time is taken as it is.
    EXPECT_FLOAT_EQ(engine::smoothFrameTime(0, 1.0f / 60), 1.0f / 60);
    float s = 1.0f / 60;
    s = engine::smoothFrameTime(s, 0.2f);
    EXPECT_LT(s, 0.06f);
    for (int i = 0; i < 60; ++i) s = engine::smoothFrameTime(s, 1.0f / 30);
    EXPECT_NEAR(s, 1.0f / 30, 1e-4f);

    engine::Engine e;
    engine::Time::setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_NEAR(engine::Time::smoothDeltaTime(), 0.5f / 60, 1e-5f);  // scaled, as deltaTime is
    // The scale outlives e, so leaving it at 0.5 would slow later tests in the same process.
    engine::Time::setTimeScale(1);
}

}  // namespace
