/*
 * Forwards game calls to the running engine's physics world, which is looked up through world() on
 * each call and not cached. With no world, casts report no hit, changes are dropped and gravity
 * reads as zero. addPhysics is the set-up step: it registers the component types and then finds or
 * creates the world the other calls depend on.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The flag is static, so the message appears once per program run; it is not reset if a world is
// added and later goes away.
PhysicsWorld* Physics::world() {
    Engine* e = Engine::tryCurrent();
    PhysicsWorld* w = e ? e->system<PhysicsWorld>() : nullptr;
    static bool told = false;
    if (!w && !told) {
        told = true;
        log("physics is not installed: colliders, bodies and casts do nothing");
    }
    return w;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    auto* w = world();
    return w && w->raycast(origin, direction, maxDistance, nullptr, mask, triggers);
}

// Without a world hit is left untouched, so callers should read it only after a true result.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    auto* w = world();
    return w && w->raycast(origin, direction, maxDistance, &hit, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
    auto* w = world();
    return w ? w->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

// The direction is not normalised here; the length goes in separately as the limit. From (0, 0, 0)
// to (0, 0, 5) this casts along (0, 0, 5) for at most 5. Coincident points give a zero direction
// and a zero distance.
bool Physics::linecast(Vec3 start, Vec3 end, LayerMask mask, QueryTriggers triggers) {
    return raycast(start, end - start, (end - start).length(), mask, triggers);
}

bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    return raycast(start, end - start, hit, (end - start).length(), mask, triggers);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
    auto* w = world();
    return w && w->sphereCast(origin, radius, direction, maxDistance, &hit, mask, triggers);
}

std::vector<RaycastHit> Physics::sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) {
    auto* w = world();
    return w ? w->sphereCastAll(origin, radius, direction, maxDistance, mask, triggers)
             : std::vector<RaycastHit>{};
}

bool Physics::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                          float maxDistance, LayerMask mask, QueryTriggers triggers) {
    auto* w = world();
    return w && w->capsuleCast(point1, point2, radius, direction, maxDistance, &hit, mask, triggers);
}

// A request made before the world exists is lost, not queued, so call this after addPhysics.
void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (auto* w = world()) w->ignoreCollision(a, b, ignore);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (auto* w = world()) w->ignoreLayerCollision(layerA, layerB, ignore);
}

// False can also mean that there is no world to ask.
bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    auto* w = world();
    return w && w->isIgnoringLayerCollision(layerA, layerB);
}

Vec3 Physics::gravity() {
    auto* w = world();
    return w ? w->gravity() : Vec3{};
}

void Physics::setGravity(Vec3 g) {
    if (auto* w = world()) w->setGravity(g);
}

void Physics::syncTransforms() {
    if (auto* w = world()) w->syncTransforms();
}

// Content refers to components by these strings, so changing one stops existing content from
// finding its type.
void registerPhysicsTypes() {
    registerType<BoxCollider>("BoxCollider");
    registerType<SphereCollider>("SphereCollider");
    registerType<CapsuleCollider>("CapsuleCollider");
    registerType<MeshCollider>("MeshCollider");
    registerType<Rigidbody>("Rigidbody");
}

// Repeated calls return the existing world instead of adding a second one.
PhysicsWorld& addPhysics(Engine& engine) {
    registerPhysicsTypes();
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    return engine.addSystem<PhysicsWorld>();
}

}  // namespace engine
