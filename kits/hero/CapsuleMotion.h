#pragma once
// Ground and step handling shared by the kits' upright capsule characters (the third-person hero
// and the first-person walker): where the capsule's caps are, whether it stands on walkable
// ground, and lifting it onto a kerb or stair it walks into.

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class CapsuleCollider;
class Transform;
}  // namespace engine

namespace kits {

struct CapsuleShape {
    engine::Vec3 bottom, top;  // world centres of the two cap spheres
    float radius = 0;          // world radius
};

struct GroundContact {
    bool grounded = false;
    engine::Vec3 normal = engine::Vec3::up();
};

// The capsule's world shape from its collider and object scale; false for a degenerate one.
bool capsuleShapeOf(const engine::CapsuleCollider& capsule, CapsuleShape& shape);

// Walkable ground within `groundDistance` below the capsule, no steeper than `maxSlope` degrees.
GroundContact probeGround(const CapsuleShape& shape, float groundDistance, float maxSlope,
                          engine::LayerMask mask);

// Moving `distance` along `direction` (horizontal, unit): when a step no taller than `stepHeight`
// is in the way with room on top, `body` is lifted onto it and true returned.
bool stepUp(engine::Transform& body, const CapsuleShape& shape, engine::Vec3 direction, float distance,
            float stepHeight, engine::LayerMask mask);

}  // namespace kits
