/*
 * Moves values and angles smoothly toward a target, one call per step. The functions hold no
 * state: the caller keeps the velocity or the previous value and passes it back in. The angle
 * functions build on deltaAngle, so they add the short turn to the current angle and their results
 * are not wrapped.
 */
#include "engine/core/Smoothing.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kFrameWeight = 0.2f;
}

// A jump from 0.016 to 0.116 gives 0.016 + 0.1 * 0.2 = 0.036.
float smoothFrameTime(float previous, float frame) {
    if (previous <= 0) return frame;
    return previous + (frame - previous) * kFrameWeight;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    // The floor keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    // The spring's exact decay factor, approximated by its Taylor series: stable at any step.
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // From 0 to 10 at rest, with smoothTime 1 and dt 0.5: omega is 2, x is 1, decay about 0.368,
    // change and temp are both -10, so next is about 2.63 and velocity about 7.37.
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Never pass the target: a spring that would overshoot stops on it.
    if ((target - current > 0) == (next > target)) {
        next = target;
        velocity = 0;
    }
    return next;
}

// Each axis is a spring of its own, so one may stop on its target while the others still move.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, dt);
}

float wrapAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    float a = std::fmod(degrees, 360.0f);
    // fmod leaves a value between -360 and 360, so one turn either way is enough: 270 becomes -90,
    // and -180 becomes 180.
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

float deltaAngle(float from, float to) {
    return wrapAngle(to - from);
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // From 350 to 10 the turn is 20, so the last step returns 370 and not 10.
    if (std::fabs(d) <= maxDelta) return current + d;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    Vec3 f = from.normalized(), t = to.normalized();
    if (f.sqrLength() == 0 || t.sqrLength() == 0) return 0;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    float cosine = std::clamp(dot(f, t), -1.0f, 1.0f);
    float unsigned_ = std::acos(cosine) * kRad2Deg;
    return dot(cross(f, t), axis) < 0 ? -unsigned_ : unsigned_;
}

}  // namespace engine
