// A PhysicsWorld's ray, sphere and collider casts and the character's sweep-and-slide. Bullet's ray and sweep
// results, and the analytic hits on primitives, are gathered the same way (a HitList: all hits, or the
// nearest) and turned into RaycastHits in one place.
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
    // Share of the query's full length, 0 at the start and 1 at the end. toHit multiplies it by
    // the same length to get a distance, so 0.25 of a cast of 8 becomes 2.
    float fraction;
    btVector3 point;
    btVector3 normal;
    // It is -1 when neither applies.
    int child;  // compound child, or triangle of a mesh
};

namespace {

// The hits a query keeps: every one, or only the nearest. A sweep that sets `motion` leaves out
// surfaces the shape moves away from: a character resting against a wall (or already overlapping a
// neighbour) may still leave it.
struct HitList {
    bool nearestOnly;
    std::vector<RawHit> hits;
    // Read just when onlyFacing is set; its length does not matter, since keep looks at the sign
    // of the dot product alone.
    btVector3 motion{0, 0, 0};
    bool onlyFacing = false;

    // In nearest mode the list holds at most one entry, so hits[0] is the answer whatever order
    // the hits arrive in.
    void keep(const RawHit& h) {
        // With motion (1,0,0) a wall of normal (-1,0,0) gives -1 and is kept, while a floor of
        // normal (0,1,0) gives 0 and is dropped. Letting zero through would make the floor stop a
        // shape that slides along it.
        if (onlyFacing && h.normal.dot(motion) >= 0) return;
        if (!nearestOnly)
            hits.push_back(h);
        else if (hits.empty() || h.fraction < hits[0].fraction)
            hits.assign(1, h);
    }
};

// Brings the normal to world space and unit length, which the facing test and RaycastHit rely on.
// A missing shapeInfo gives child -1.
RawHit rawHit(const btCollisionObject* o, float fraction, const btVector3& point, const btVector3& normal,
              bool normalInWorldSpace, const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    // A normal is a direction, so it takes the object's rotation and not its position.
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

    // Replaces Bullet's own group and mask test with the query's filter.
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.accepts(p); }
    // The returned fraction is the limit Bullet uses from then on. When all hits are wanted it
    // stays at its starting value, so farther ones still arrive. A hit that keep turned down does
    // not lower it either, so a surface behind one the shape is leaving can still be found.
    btScalar take(const RawHit& h) {
        list.keep(h);
        if (list.nearestOnly && !list.hits.empty()) this->m_closestHitFraction = list.hits[0].fraction;
        return this->m_closestHitFraction;
    }
};

struct RayCollector : Collector<btCollisionWorld::RayResultCallback> {
    // The ends are stored because Bullet's local ray result carries a fraction but no point;
    // addSingleResult interpolates between them.
    RayCollector(QueryFilter f, bool nearest, btVector3 from, btVector3 to)
        : Collector(f, nearest), from(from), to(to) {}
    btVector3 from, to;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The base class's hasHit() reads this field.
        m_collisionObject = r.m_collisionObject;
        return take(rawHit(r.m_collisionObject, r.m_hitFraction, from.lerp(to, r.m_hitFraction),
                           r.m_hitNormalLocal, normalInWorldSpace, r.m_localShapeInfo));
    }
};

struct SweepCollector : Collector<btCollisionWorld::ConvexResultCallback> {
    using Collector::Collector;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The point is used as it comes, in world space despite its name, so only the normal needs
        // turning.
        return take(rawHit(r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, r.m_hitNormalLocal,
                           normalInWorldSpace, r.m_localShapeInfo));
    }
};

// Walks the broadphase along the ray and tests each accepted object's shapes: the primitives
// analytically, anything else (meshes) through Bullet.
struct RayCaster : btBroadphaseRayCallback {
    // `dir` must be of unit length and `length` above zero, which castRange sees to. Distances
    // along the ray can then be divided by `length` to give fractions.
    RayCaster(QueryFilter f, bool nearest, btVector3 from, btVector3 dir, float length)
        : filter(f),
          from(from),
          dir(dir),
          length(length),
          list{nearest, {}},
          fallback(f, nearest, from, from + dir * length) {
        // The base class leaves these fields for its user to fill in, and they must be set before
        // the broadphase is walked.
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to an axis would divide by zero here; a huge value stands in for the
            // infinite inverse.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    QueryFilter filter;
    btVector3 from, dir;
    float length;
    HitList list;
    // Keeps the hits Bullet finds apart from the analytic ones until take merges them.
    RayCollector fallback;

    // Tests one shape at world pose `x`. `child` is its index in the compound, or -1 when the
    // object has a single shape.
    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& x, int child) {
        bool hit = false;
        float t = 0;
        btVector3 n;
        // The return value says whether the shape was a kind with a formula, and `hit` whether the
        // ray met it. A clean miss therefore ends here too and is not tried again through Bullet.
        if (rayPrimitive(shape, x, from, dir, length, hit, t, n)) {
            // `t` is a distance, so with length 20 a hit at 5 is stored as fraction 0.25, the same
            // scale Bullet's results use.
            if (hit) list.keep({o, t / length, from + dir * t, n.normalized(), child});
            return;
        }
        btTransform rayFrom(btQuaternion::getIdentity(), from),
            rayTo(btQuaternion::getIdentity(), from + dir * length);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(o), shape, x,
                                        fallback);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.accepts(proxy)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& x = o->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // Child transforms are relative to the compound, hence the product. The index travels
            // with the hit so that colliderOf can find the part that was struck.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), x * compound->getChildTransform(i), i);
        } else {
            test(o, shape, x, -1);
        }
        return true;
    }
    // Merges the two lists through keep, so in nearest mode the closer of the analytic and the
    // Bullet hit wins. It moves the hits out, so call it once, after the walk.
    std::vector<RawHit> take() {
        for (auto& h : fallback.list.hits) list.keep(h);
        return std::move(list.hits);
    }
};

// Leaves the hits in order of distance with one per collider. After the sort the first hit seen
// for a collider is its nearest: A at 5, B at 3 and A at 2 become A at 2 and B at 3. Each hit is
// compared with those already kept, so the cost grows with hits times colliders.
void keepNearestPerCollider(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        if (std::none_of(out.begin(), out.end(),
                         [&](const RaycastHit& o) { return o.collider == h.collider; }))
            out.push_back(h);
    hits = std::move(out);
}

// Makes the direction unit length and caps the distance, both in place. Returns false when there
// is nothing to cast: a direction of almost no length, or a distance of zero or less.
bool castRange(Vec3& direction, float& maxDistance, float limit) {
    float len = direction.length();
    // Written as negated comparisons so that NaN, which fails every comparison, is refused as
    // well.
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    direction = direction / len;
    // An infinite distance becomes the limit here, which keeps the end point finite.
    maxDistance = std::min(maxDistance, limit);
    return true;
}
constexpr float kCastLimit = Physics::kMaxCastDistance;

// A sphere or capsule: a core segment of `halfHeight` either side of the centre along axis `up`
// of `frame`, grown by `radius`.
struct Rounded {
    btTransform frame;
    // Index of the frame's column that the core lies along; for a sphere any axis would do, as its
    // halfHeight is 0.
    int up = 1;
    float halfHeight = 0;
    float radius = 0;
    btVector3 axis() const { return frame.getBasis().getColumn(up); }
};

// Returns false and leaves `out` alone for any other shape.
bool roundedOf(const btCollisionShape* shape, const btTransform& x, Rounded& out) {
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {x, 1, 0, static_cast<const btSphereShape*>(shape)->getRadius()};
        return true;
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCapsuleShape*>(shape);
        // Bullet's half height runs from the centre to the middle of an end cap, so the cap itself
        // is covered by the radius and not counted twice.
        out = {x, c->getUpAxis(), c->getHalfHeight(), c->getRadius()};
        return true;
    }
    return false;
}

// Sweeping a rounded shape is a ray from its centre against the other shape grown by it; that
// has a closed form when the growth stays a sphere, capsule or rounded box, which covers the
// usual character against characters, props and walls. Other pairs go to Bullet's convex cast.
struct ShapeSweep : btBroadphaseAabbCallback {
    ShapeSweep(QueryFilter f, const btConvexShape* s, const btTransform& x, const btVector3& d, float len)
        : filter(f),
          shape(s),
          from(x),
          dir(d),
          length(len),
          rounded(roundedOf(s, x, mover)),
          list{true, {}},
          fallback(f, true) {
        // Both lists need the same facing rule, because a hit can come from either route.
        list.motion = fallback.list.motion = d;
        list.onlyFacing = fallback.list.onlyFacing = true;
    }
    QueryFilter filter;
    const btConvexShape* shape;
    btTransform from;
    btVector3 dir;  // unit
    float length;
    // Must stay declared before `rounded`: members are initialised in declaration order, and the
    // call that sets `rounded` fills this one in. The other way round, its defaults would
    // overwrite the result.
    Rounded mover;
    bool rounded;
    HitList list;
    SweepCollector fallback;

    // How far along the path a new analytic hit is still of interest: the full length at first,
    // then the distance of the nearest one so far. With length 10 and a kept fraction of 0.3 it is
    // 3.
    float best() const { return list.hits.empty() ? length : list.hits[0].fraction * length; }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter.accepts(proxy)) return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* s = o->getCollisionShape();
        const btTransform& x = o->getWorldTransform();
        if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), x * compound->getChildTransform(i), i);
        } else {
            test(o, s, x, -1);
        }
        return true;
    }

    // `n` must already be in world space; the callers turn it out of the other shape's frame
    // first.
    void keep(const btCollisionObject* o, int child, float t, const btVector3& n) {
        list.keep({o, t / length, from.getOrigin() + dir * t, n.normalized(), child});
    }

    // Tries the closed forms first and returns from them on a miss as well, since their answer is
    // final. What is left, such as meshes, tilted capsules against boxes and movers that are not
    // rounded, goes to Bullet.
    void test(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x, int child) {
        float t;
        btVector3 n;
        Rounded other;
        if (rounded && roundedOf(s, x, other)) {
            // Parallel cores (or a sphere on either side) add up to one capsule, placed on the
            // other shape in the frame of whichever has a core.
            bool parallel = other.halfHeight == 0 || mover.halfHeight == 0 ||
                            std::fabs(std::fabs(other.axis().dot(mover.axis())) - 1) < 1e-5f;
            if (parallel) {
                btTransform frame(other.halfHeight > 0 ? other.frame.getBasis() : mover.frame.getBasis(),
                                  other.frame.getOrigin());
                int up = other.halfHeight > 0 ? other.up : mover.up;
                // The ray is moved into the combined capsule's frame, where its centre is the
                // origin. The transpose undoes the rotation because the basis is orthonormal.
                btVector3 f = frame.invXform(from.getOrigin());
                btVector3 d = frame.getBasis().transpose() * dir;
                // Radii and half heights add up: a mover of radius 0.4 and half height 0.5 against
                // a capsule of 0.3 and 0.6 is a ray against a capsule of radius 0.7 and half
                // height 1.1.
                if (rayCapsule(f, d, other.radius + mover.radius, other.halfHeight + mover.halfHeight, up,
                               best(), t, n))
                    keep(o, child, t, frame.getBasis() * n);
                return;
            }
        }
        if (rounded && s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Bullet keeps a box's core smaller by its margin, so the margin is included to get
            // the real faces.
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            btVector3 f = x.invXform(from.getOrigin());
            btVector3 d = x.getBasis().transpose() * dir;
            // The mover's core axis as the box sees it. If it lines up with a box axis, one
            // component is close to 1 or -1 and the others close to 0.
            btVector3 core = x.getBasis().transpose() * mover.axis();
            int along = -1;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(core[i]) >= 1 - 1e-5f) along = i;
            // A sphere has no core to line up, so it passes at any angle. A capsule has to be
            // parallel to a box axis, or the grown shape would not be a rounded box.
            if (mover.halfHeight == 0 || along >= 0) {
                // A half height above zero means `along` was found, so the index is valid. Half
                // extents (1,2,3) and an upright capsule of half height 0.5 give (1,2.5,3), which
                // the radius then rounds.
                if (mover.halfHeight > 0) h[along] += mover.halfHeight;
                if (rayRoundedBox(f, d, h, mover.radius, best(), t, n)) keep(o, child, t, x.getBasis() * n);
                return;
            }
        }
        btTransform to(from.getBasis(), from.getOrigin() + dir * length);
        btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(o), s, x,
                                            fallback, 0);
    }

    // Merges Bullet's hit with the analytic one. The pointer leads into this object's list and
    // lives no longer than the sweep.
    const RawHit* nearest() {
        for (auto& h : fallback.list.hits) list.keep(h);
        return list.hits.empty() ? nullptr : &list.hits[0];
    }
};

}  // namespace

// The collider is null when the object is a body without parts, and callers must drop such a hit.
RaycastHit PhysicsWorld::makeHit(const btCollisionObject* o, int child, Vec3 point, Vec3 normal,
                                 float distance, int triangle) const {
    RaycastHit h;
    h.collider = colliderOf(o, child);
    h.rigidbody = h.collider ? h.collider->body_ : nullptr;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    // Only a collider's own mesh object has triangles to report. For other shapes the number may
    // be the index of a compound child, so it is not passed on.
    if (o->getUserIndex() == kTagCollider &&
        o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        h.triangleIndex = triangle;
    return h;
}

// Both walks hand their proxies to the same callback, which applies the query's filter itself.
void PhysicsWorld::walkRay(const btVector3& from, const btVector3& to, QueryTriggers triggers,
                           btBroadphaseRayCallback& cb) const {
    if (triggers == QueryTriggers::Ignore)
        bt_->broadphase.rayTestSolid(from, to, cb);
    else
        bt_->broadphase.rayTest(from, to, cb);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    // Must run before the caster is built, since it rewrites direction and maxDistance.
    if (!castRange(direction, maxDistance, kCastLimit)) return {};
    RayCaster cb({this, mask, triggers}, false, toBt(origin), toBt(direction), maxDistance);
    walkRay(toBt(origin), toBt(origin + direction * maxDistance), triggers, cb);
    return everyHit(cb.take(), maxDistance);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                           QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit)) return false;
    RayCaster cb({this, mask, triggers}, true, toBt(origin), toBt(direction), maxDistance);
    walkRay(toBt(origin), toBt(origin + direction * maxDistance), triggers, cb);
    // `hit` may be null when the caller just wants a yes or no.
    return nearestHit(cb.take(), maxDistance, hit);
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return {};
    // The path is the unit direction times maxDistance, so a fraction of the path times
    // maxDistance is the distance travelled.
    return everyHit(sweepSphere(origin, radius, direction * maxDistance, {this, mask, triggers}, false),
                    maxDistance);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return false;
    return nearestHit(sweepSphere(origin, radius, direction * maxDistance, {this, mask, triggers}, true),
                      maxDistance, hit);
}

// The points are the centres of the two end caps. Points (0,0,0) and (0,2,0) with radius 0.5 make
// a capsule 3 tall, centred at height 1.
bool PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                               RaycastHit* hit, LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return false;
    Vec3 axis = point2 - point1;
    float length = axis.length();
    // Infinite or NaN points would give a pose that cannot be swept.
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

// Expects a convex shape, a unit direction and a distance above zero; its callers check these.
// `from` may differ from the collider's current pose, which lets sweepAndSlide sweep from places
// the collider has not been moved to.
bool PhysicsWorld::sweepShape(const Collider& c, const btTransform& from, Vec3 direction, float distance,
                              LayerMask mask, QueryTriggers triggers, RaycastHit* hit) const {
    auto* shape = static_cast<const btConvexShape*>(c.shape_.get());
    btVector3 dir = toBt(direction);
    btTransform to(from.getBasis(), from.getOrigin() + dir * distance);
    btVector3 lo, hi, lo2, hi2;
    shape->getAabb(from, lo, hi);
    shape->getAabb(to, lo2, hi2);
    // The shape moves without turning, so the box around its start and end boxes covers the whole
    // path: x from -0.5 to 0.5 moved by 3 gives -0.5 to 3.5.
    lo.setMin(lo2);
    hi.setMax(hi2);
    ShapeSweep sweep({this, mask, triggers, &c}, shape, from, dir, distance);
    if (triggers == QueryTriggers::Ignore)
        bt_->broadphase.aabbTestSolid(lo, hi, sweep);
    else
        bt_->broadphase.aabbTest(lo, hi, sweep);
    const RawHit* nearest = sweep.nearest();
    if (!nearest) return false;
    RaycastHit r = toHit(*nearest, distance);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

bool PhysicsWorld::colliderCast(const Collider& c, Vec3 direction, float maxDistance, RaycastHit* hit,
                                LayerMask mask, QueryTriggers triggers) {
    // The convex check protects the cast to btConvexShape in sweepShape; meshes and compounds stop
    // here.
    if (c.world_ != this || !c.shape_ || !c.shape_->isConvex()) return false;
    if (!castRange(direction, maxDistance, kCastLimit)) return false;
    return sweepShape(c, colliderPose(c), direction, maxDistance, mask, triggers, hit);
}

// Returns how far the collider may go and leaves it where it is; applying the result is up to the
// caller. Each pass moves up to the first obstacle, then continues with the part of the motion
// that runs along its surface.
Vec3 PhysicsWorld::sweepAndSlide(const Collider& c, Vec3 motion, LayerMask mask, int maxSlides, float skin) {
    // A collider that cannot be swept is not held back: the full motion is returned.
    if (c.world_ != this || !c.shape_ || !c.shape_->isConvex()) return motion;
    btTransform pose = colliderPose(c);
    Vec3 start = fromBt(pose.getOrigin());
    Vec3 at = start;
    Vec3 left = motion;
    skin = std::max(skin, 0.0f);
    // The first sweep is not a slide, so maxSlides 3 allows four sweeps and 0 still allows one.
    // Motion left over after the last is dropped.
    for (int sweep = 0; sweep <= std::max(maxSlides, 0); ++sweep) {
        float len = left.length();
        if (!(len > 1e-6f)) break;
        Vec3 dir = left / len;
        pose.setOrigin(toBt(at));
        RaycastHit hit;
        // Looks further ahead by `skin`, so a surface just past the end of the move still leaves
        // its gap.
        if (!sweepShape(c, pose, dir, len + skin, mask, QueryTriggers::Ignore, &hit)) {
            at += left;
            break;
        }
        // Stops `skin` short of the surface: len 1, skin 0.02 and a hit at 0.5 give 0.48. A hit
        // nearer than the skin would come out negative and push the shape backwards, so it is
        // clamped to 0.
        float travel = std::clamp(hit.distance - skin, 0.0f, len);
        at += dir * travel;
        left = dir * (len - travel);
        // With (0.6,0,-0.8) left and a wall of normal (0,0,1), the dot product is -0.8 and
        // (0.6,0,0) remains.
        left -= hit.normal * dot(left, hit.normal);  // the normal faces the mover: only the push into it goes
    }
    return at - start;
}

// The child number is passed twice, as compound part and as triangle; makeHit and colliderOf
// decide which meaning applies. maxDistance must be the length the fraction was measured against.
RaycastHit PhysicsWorld::toHit(const RawHit& h, float maxDistance) const {
    return makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child);
}

std::vector<RaycastHit> PhysicsWorld::everyHit(const std::vector<RawHit>& raw, float maxDistance) const {
    std::vector<RaycastHit> out;
    out.reserve(raw.size());
    for (auto& h : raw) out.push_back(toHit(h, maxDistance));
    // Has to come before the reduction below, where hits without a collider would count as one and
    // the same collider.
    std::erase_if(out, [](const RaycastHit& h) { return !h.collider; });
    keepNearestPerCollider(out);
    return out;
}

// Looks at the first entry alone, so `raw` must come from a nearest-only query. `hit` is written
// just on success.
bool PhysicsWorld::nearestHit(const std::vector<RawHit>& raw, float maxDistance, RaycastHit* hit) const {
    if (raw.empty()) return false;
    RaycastHit r = toHit(raw[0], maxDistance);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

}  // namespace engine
