#pragma once
// Easing helpers for cameras, bodies and look controls: a damped spring that settles on a moving
// target without overshoot, the same for angles, and the signed-angle arithmetic that keeps
// turning the short way round. Angles are degrees.

#include "engine/core/Math.h"

namespace engine {

// The next smoothed frame time: an exponential average that follows a change of frame rate over
// a few frames instead of jumping with a single slow frame. The first frame (previous 0) takes
// the frame time as it is.
float smoothFrameTime(float previous, float frame);

// A critically damped spring toward `target`: `velocity` carries the motion between calls,
// `smoothTime` is roughly the time to reach it. A zero step leaves everything as it is.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);
// The same on angles: takes the short way round and may return a value outside 0..360.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

// An angle brought into (-180, 180].
float wrapAngle(float degrees);
// The signed shortest turn from `from` to `to`, in (-180, 180].
float deltaAngle(float from, float to);
// Toward `target` by at most `maxDelta`, the short way round.
float moveTowardsAngle(float current, float target, float maxDelta);
// Linear blend of two angles the short way round.
float lerpAngle(float a, float b, float t);
// The angle from `from` to `to` with the sign of the rotation about `axis` that takes one to the
// other (about up, forward to right is +90, as a yaw is). 0 when either vector is zero.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

}  // namespace engine
