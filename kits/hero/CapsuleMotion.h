#pragma once
// Ground and step handling shared by the kits' upright capsule characters (the third-person hero
// and the first-person walker): where the capsule's caps are, whether it stands on walkable
// ground, and walking: speeding up toward the wanted velocity, lifting the body onto a kerb or
// stair it walks into, and keeping it on a slope it walks down.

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

inline engine::Vec3 flat(engine::Vec3 v) {
    return {v.x, 0, v.z};
}

// The ground under a character, carried from one physics step to the next.
struct GroundTrack {
    bool grounded = false;
    engine::Vec3 normal = engine::Vec3::up();  // of the walkable ground last stood on
    float airborne = 0;                        // seconds off the ground

    // Without a capsule there is nothing to stand on, and no fall to time either.
    void probe(const engine::CapsuleCollider* capsule, float groundDistance, float maxSlope,
               engine::LayerMask mask, float dt);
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

// One physics step of walking: the horizontal part of `velocity` moves toward `want` by at most
// `rate`; on the ground a step in the way lifts `body` onto it (given a capsule to sweep) and
// drops its vertical speed. The
// new velocity is returned, its vertical part for the caller to finish (a jump, or
// `groundedVerticalSpeed`).
engine::Vec3 walkStep(engine::Transform& body, const engine::CapsuleCollider* capsule,
                      const GroundTrack& ground, engine::Vec3 velocity, engine::Vec3 want, float rate,
                      float dt, float stepHeight, engine::LayerMask mask);

// The vertical speed of a body on the ground that does not jump: a rise the physics gives it at
// the top of a slope it walks down is dropped, so it stays pressed to the slope.
float groundedVerticalSpeed(const GroundTrack& ground, float vy);

}  // namespace kits
