#pragma once
// Game-facing physics calls on the running engine's world. Without a world (physics not
// installed) they log once and do nothing: casts hit nothing.

#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Engine;

class Physics {
  public:
    // Casts longer than this are cut to it: beyond it float precision spoils the hit distance.
    static constexpr float kMaxCastDistance = 10000;

    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxCastDistance,
                        LayerMask mask = LayerMask::everything(),
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kMaxCastDistance,
                        LayerMask mask = LayerMask::everything(),
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = kMaxCastDistance,
                                              LayerMask mask = LayerMask::everything(),
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    static bool linecast(Vec3 start, Vec3 end, LayerMask mask = LayerMask::everything(),
                         QueryTriggers triggers = QueryTriggers::Ignore);
    static bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = LayerMask::everything(),
                         QueryTriggers triggers = QueryTriggers::Ignore);
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kMaxCastDistance, LayerMask mask = LayerMask::everything(),
                           QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                 float maxDistance = kMaxCastDistance,
                                                 LayerMask mask = LayerMask::everything(),
                                                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Cap spheres centred on point1 and point2 (for a standing character: above the feet and
    // below the head).
    static bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = kMaxCastDistance, LayerMask mask = LayerMask::everything(),
                            QueryTriggers triggers = QueryTriggers::Ignore);

    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    static Vec3 gravity();
    static void setGravity(Vec3 g);
    static void syncTransforms();

    static PhysicsWorld* world();
};

// Makes the physics components known to content (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, Rigidbody). Safe to call more than once.
void registerPhysicsTypes();

// Registers the types and gives the engine its physics world.
PhysicsWorld& addPhysics(Engine& engine);

}  // namespace engine
