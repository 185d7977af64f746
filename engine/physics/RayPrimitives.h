#pragma once
// Analytic ray tests for the primitive shapes (sphere, box, capsule), in the shape's own frame:
// Bullet's general convex cast costs microseconds per candidate, and games cast rays by the
// thousand. A ray that starts inside a shape does not hit it. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

namespace engine {

// The ray from `from` along the unit direction `dir`, up to `maxT`, against `shape` placed at
// `x`. False when the shape is not one of the primitives (the caller asks Bullet instead);
// otherwise `hit` says whether it was hit, at distance `t` with world normal `normal`.
bool rayPrimitive(const btCollisionShape* shape, const btTransform& x, const btVector3& from,
                  const btVector3& dir, float maxT, bool& hit, float& t, btVector3& normal);

// The same tests in the shape's frame (`f` the start, `d` the unit direction), for shape sweeps
// that grow one shape by another: a box of half size `h`; a capsule of radius `r` whose core runs
// `halfHeight` either side of the centre along axis `up`; a box of half size `h` rounded by `r`.
bool rayBox(const btVector3& f, const btVector3& d, const btVector3& h, float maxT, float& t, btVector3& n);
bool rayCapsule(const btVector3& f, const btVector3& d, float r, float halfHeight, int up, float maxT,
                float& t, btVector3& n);
bool rayRoundedBox(const btVector3& f, const btVector3& d, const btVector3& h, float r, float maxT, float& t,
                   btVector3& n);

}  // namespace engine
