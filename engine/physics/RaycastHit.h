#pragma once
// One hit of a ray or sphere cast.

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Vec3 point;                      // world space; for a sphere cast, where the sphere touched
    Vec3 normal;                     // surface normal at the point, facing the caster
    float distance = 0;              // along the cast, from its origin
    int triangleIndex = -1;          // mesh colliders only
};

}  // namespace engine
