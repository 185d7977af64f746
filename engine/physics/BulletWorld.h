#pragma once
// The Bullet side of a PhysicsWorld, shared by its sources: membership (PhysicsWorld.cpp),
// filtering, the step and the queries. Private to engine/physics.

#include <cstdint>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryBroadphase.h"

namespace engine {

// What a Bullet object's user index says it is; its user pointer is then the Collider or Rigidbody.
inline constexpr int kTagCollider = 1;
inline constexpr int kTagBody = 2;

// The phases of a trigger contact, as tellTrigger takes them.
enum TriggerPhase { kEnter, kStay, kExit };

// One key for an unordered pair of collider ids.
inline uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | b;
}

// Where a standalone collider's Bullet object stands.
inline btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
}

struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // The layer bits on the proxies turn most pairs away without looking at the colliders.
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
        return world->allowPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                                static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

struct QueryFilter {
    const PhysicsWorld* world;
    LayerMask mask;
    QueryTriggers triggers;
    const Collider* ignore = nullptr;  // with the body it belongs to
    bool accepts(const btBroadphaseProxy* p) const {
        if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask.bits)) return false;
        return world->queryAccepts(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers,
                                   ignore);
    }
};

// Bullet's default pools hold 4096 contact manifolds and pair algorithms, touched whole at start
// (about 4 MB); a level has a few hundred pairs at most, and past the pool Bullet allocates.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    QueryBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape empty;  // the shape of a body that has no solid collider yet
};

}  // namespace engine
