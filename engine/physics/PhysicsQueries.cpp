// A PhysicsWorld's ray and sphere casts. Bullet's ray and sweep results, and the analytic hits on
// primitives, are gathered the same way (a HitList: all hits, or the nearest) and turned into
// RaycastHits in one place.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/BulletWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayPrimitives.h"

namespace engine {

// One hit as Bullet reports it, before it is turned into a RaycastHit.
struct RawHit {
    const btCollisionObject* object;
    float fraction;
    btVector3 point;
    btVector3 normal;
    int child;  // compound child, or triangle of a mesh
};

namespace {

// The hits a query keeps: every one, or only the nearest.
struct HitList {
    bool nearestOnly;
    std::vector<RawHit> hits;

    void keep(const RawHit& h) {
        if (!nearestOnly)
            hits.push_back(h);
        else if (hits.empty() || h.fraction < hits[0].fraction)
            hits.assign(1, h);
    }
};

RawHit rawHit(const btCollisionObject* o, float fraction, const btVector3& point, const btVector3& normal,
              bool normalInWorldSpace, const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    btVector3 n = normalInWorldSpace ? normal : o->getWorldTransform().getBasis() * normal;
    return {o, fraction, point, n.normalized(), shapeInfo ? shapeInfo->m_triangleIndex : -1};
}

// Bullet's ray and sweep results, filtered by the query and kept in a HitList. Once the nearest
// is all that is wanted, Bullet is told to report only nearer ones.
template <class Callback>
struct Collector : Callback {
    Collector(QueryFilter f, bool nearest) : filter(f), list{nearest, {}} {}
    QueryFilter filter;
    HitList list;

    bool needsCollision(btBroadphaseProxy* p) const override { return filter.accepts(p); }
    btScalar take(const RawHit& h) {
        list.keep(h);
        if (list.nearestOnly) this->m_closestHitFraction = h.fraction;
        return this->m_closestHitFraction;
    }
};

struct RayCollector : Collector<btCollisionWorld::RayResultCallback> {
    RayCollector(QueryFilter f, bool nearest, btVector3 from, btVector3 to) : Collector(f, nearest), from(from), to(to) {}
    btVector3 from, to;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        return take(rawHit(r.m_collisionObject, r.m_hitFraction, from.lerp(to, r.m_hitFraction), r.m_hitNormalLocal,
                           normalInWorldSpace, r.m_localShapeInfo));
    }
};

struct SweepCollector : Collector<btCollisionWorld::ConvexResultCallback> {
    using Collector::Collector;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        return take(rawHit(r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, r.m_hitNormalLocal,
                           normalInWorldSpace, r.m_localShapeInfo));
    }
};

// Walks the broadphase along the ray and tests each accepted object's shapes: the primitives
// analytically, anything else (meshes) through Bullet.
struct RayCaster : btBroadphaseRayCallback {
    RayCaster(QueryFilter f, bool nearest, btVector3 from, btVector3 dir, float length)
        : filter(f), from(from), dir(dir), length(length), list{nearest, {}}, fallback(f, nearest, from, from + dir * length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    QueryFilter filter;
    btVector3 from, dir;
    float length;
    HitList list;
    RayCollector fallback;

    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& x, int child) {
        bool hit = false;
        float t = 0;
        btVector3 n;
        if (rayPrimitive(shape, x, from, dir, length, hit, t, n)) {
            if (hit) list.keep({o, t / length, from + dir * t, n.normalized(), child});
            return;
        }
        btTransform rayFrom(btQuaternion::getIdentity(), from),
            rayTo(btQuaternion::getIdentity(), from + dir * length);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(o), shape, x, fallback);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.accepts(proxy)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& x = o->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), x * compound->getChildTransform(i), i);
        } else {
            test(o, shape, x, -1);
        }
        return true;
    }
    std::vector<RawHit> take() {
        for (auto& h : fallback.list.hits) list.keep(h);
        return std::move(list.hits);
    }
};

void keepNearestPerCollider(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        if (std::none_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; }))
            out.push_back(h);
    hits = std::move(out);
}

bool castRange(Vec3& direction, float& maxDistance, float limit) {
    float len = direction.length();
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    direction = direction / len;
    maxDistance = std::min(maxDistance, limit);
    return true;
}
constexpr float kCastLimit = Physics::kMaxCastDistance;

}  // namespace

RaycastHit PhysicsWorld::makeHit(const btCollisionObject* o, int child, Vec3 point, Vec3 normal,
                                 float distance, int triangle) const {
    RaycastHit h;
    h.collider = colliderOf(o, child);
    h.rigidbody = h.collider ? h.collider->body_ : nullptr;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    if (o->getUserIndex() == kTagCollider &&
        o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        h.triangleIndex = triangle;
    return h;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit)) return {};
    RayCaster cb({this, mask, triggers}, false, toBt(origin), toBt(direction), maxDistance);
    bt_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    return everyHit(cb.take(), maxDistance);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                           QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit)) return false;
    RayCaster cb({this, mask, triggers}, true, toBt(origin), toBt(direction), maxDistance);
    bt_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    return nearestHit(cb.take(), maxDistance, hit);
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return {};
    return everyHit(sweepSphere(origin, radius, direction * maxDistance, {this, mask, triggers}, false),
                    maxDistance);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return false;
    return nearestHit(sweepSphere(origin, radius, direction * maxDistance, {this, mask, triggers}, true),
                      maxDistance, hit);
}

bool PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                               RaycastHit* hit, LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return false;
    Vec3 axis = point2 - point1;
    float length = axis.length();
    if (!std::isfinite(length)) return false;
    // Bullet's capsule lies along its own y axis; turn it onto the caller's axis.
    Quat turn = length > 1e-6f ? Quat::fromTo(Vec3::up(), axis / length) : Quat::identity();
    btCapsuleShape capsule(radius, length);
    Vec3 mid = (point1 + point2) * 0.5f;
    btTransform from(toBt(turn), toBt(mid));
    btTransform to(toBt(turn), toBt(mid + direction * maxDistance));
    SweepCollector cb({this, mask, triggers}, true);
    bt_->world.convexSweepTest(&capsule, from, to, cb);
    return nearestHit(cb.list.hits, maxDistance, hit);
}

std::vector<RawHit> PhysicsWorld::sweepSphere(Vec3 origin, float radius, Vec3 path, const QueryFilter& filter,
                                              bool nearestOnly) {
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + path));
    SweepCollector cb(filter, nearestOnly);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    return std::move(cb.list.hits);
}

RaycastHit PhysicsWorld::toHit(const RawHit& h, float maxDistance) const {
    return makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child);
}

std::vector<RaycastHit> PhysicsWorld::everyHit(const std::vector<RawHit>& raw, float maxDistance) const {
    std::vector<RaycastHit> out;
    out.reserve(raw.size());
    for (auto& h : raw) out.push_back(toHit(h, maxDistance));
    std::erase_if(out, [](const RaycastHit& h) { return !h.collider; });
    keepNearestPerCollider(out);
    return out;
}

bool PhysicsWorld::nearestHit(const std::vector<RawHit>& raw, float maxDistance, RaycastHit* hit) const {
    if (raw.empty()) return false;
    RaycastHit r = toHit(raw[0], maxDistance);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

}  // namespace engine
