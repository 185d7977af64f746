#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;
// Solid pairs closer than this count as touching: resting contacts hover around zero.
constexpr float kTouchDistance = 0.001f;
enum Phase { kEnter, kStay, kExit };

uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | b;
}

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
}

struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kTagBody && !o->isStaticOrKinematicObject()) o->activate(true);
        return true;
    }
};

// One hit as Bullet reports it, before it is turned into a RaycastHit.
struct RawHit {
    const btCollisionObject* object;
    float fraction;
    btVector3 point;
    btVector3 normal;
    int child;  // compound child, or triangle of a mesh
};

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

}  // namespace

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

namespace {

struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(QueryFilter f, bool nearest, btVector3 from, btVector3 to)
        : filter(f), nearestOnly(nearest), from(from), to(to) {}
    QueryFilter filter;
    bool nearestOnly;
    btVector3 from, to;
    std::vector<RawHit> hits;

    bool needsCollision(btBroadphaseProxy* p) const override { return filter.accepts(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        RawHit h{r.m_collisionObject, r.m_hitFraction, from.lerp(to, r.m_hitFraction), n.normalized(), child};
        m_collisionObject = r.m_collisionObject;
        if (!nearestOnly) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        hits.assign(1, h);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(QueryFilter f, bool nearest) : filter(f), nearestOnly(nearest) {}
    QueryFilter filter;
    bool nearestOnly;
    std::vector<RawHit> hits;

    bool needsCollision(btBroadphaseProxy* p) const override { return filter.accepts(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        RawHit h{r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, n.normalized(), child};
        if (!nearestOnly) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        hits.assign(1, h);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Analytic ray tests for the primitive shapes, in the shape's own frame: Bullet's general
// convex cast costs microseconds per candidate, and games cast rays by the thousand. A ray that
// starts inside a shape does not hit it. `t` is the distance along the unit direction `d`.
bool raySphere(const btVector3& f, const btVector3& d, float r, float maxT, float& t, btVector3& n) {
    float b = f.dot(d), c = f.length2() - r * r;
    if (c <= 0) return false;
    float disc = b * b - c;
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t > maxT) return false;
    n = (f + d * t) / r;
    return true;
}

bool rayBox(const btVector3& f, const btVector3& d, const btVector3& h, float maxT, float& t, btVector3& n) {
    float enter = 0, exit = maxT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (f[i] < -h[i] || f[i] > h[i]) return false;
            continue;
        }
        float inv = 1 / d[i];
        float t0 = (-h[i] - f[i]) * inv, t1 = (h[i] - f[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;  // starts inside
    t = enter;
    n.setZero();
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

bool rayCapsule(const btVector3& f, const btVector3& d, float r, float halfHeight, int up, float maxT,
                float& t, btVector3& n) {
    btVector3 a(0, 0, 0), b(0, 0, 0);
    a[up] = -halfHeight;
    b[up] = halfHeight;
    // Inside: the origin is within r of the core segment.
    float along = std::clamp(f[up], -halfHeight, halfHeight);
    btVector3 nearest(0, 0, 0);
    nearest[up] = along;
    if ((f - nearest).length2() <= r * r) return false;
    bool hit = false;
    float best = maxT;
    // The side: the ray against the infinite cylinder, kept where it lies between the caps.
    btVector3 fp = f, dp = d;
    fp[up] = 0;
    dp[up] = 0;
    float qa = dp.length2();
    if (qa > 1e-12f) {
        float qb = fp.dot(dp), qc = fp.length2() - r * r;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float ts = (-qb - std::sqrt(disc)) / qa;
            float y = f[up] + d[up] * ts;
            if (ts >= 0 && ts <= best && y >= -halfHeight && y <= halfHeight) {
                best = ts;
                n = f + d * ts;
                n[up] = 0;
                n /= r;
                hit = true;
            }
        }
    }
    for (const btVector3& cap : {a, b}) {
        float tc;
        btVector3 nc;
        if (raySphere(f - cap, d, r, best, tc, nc) && tc <= best) {
            best = tc;
            n = nc;
            hit = true;
        }
    }
    t = best;
    return hit;
}

// One shape placed at `x`; false when the shape is not one of the primitives.
bool rayPrimitive(const btCollisionShape* shape, const btTransform& x, const btVector3& from,
                  const btVector3& dir, float maxT, bool& hit, float& t, btVector3& normal) {
    btVector3 f = x.invXform(from);
    btVector3 d = x.getBasis().transpose() * dir;
    btVector3 n;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            hit = raySphere(f, d, static_cast<const btSphereShape*>(shape)->getRadius(), maxT, t, n);
            break;
        case BOX_SHAPE_PROXYTYPE:
            hit = rayBox(f, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), maxT, t, n);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            hit = rayCapsule(f, d, c->getRadius(), c->getHalfHeight(), c->getUpAxis(), maxT, t, n);
            break;
        }
        default:
            return false;
    }
    if (hit) normal = x.getBasis() * n;
    return true;
}

}  // namespace

// Walks the broadphase along the ray and tests each accepted object's shapes.
struct RayCaster : btBroadphaseRayCallback {
    RayCaster(QueryFilter f, bool nearest, btVector3 from, btVector3 dir, float length)
        : filter(f),
          nearestOnly(nearest),
          from(from),
          dir(dir),
          length(length),
          fallback(f, nearest, from, from + dir * length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    QueryFilter filter;
    bool nearestOnly;
    btVector3 from, dir;
    float length;
    std::vector<RawHit> hits;
    RayCollector fallback;  // meshes and anything else that is not a primitive

    void add(const btCollisionObject* o, float t, const btVector3& n, int child) {
        RawHit h{o, t / length, from + dir * t, n.normalized(), child};
        if (!nearestOnly)
            hits.push_back(h);
        else if (hits.empty() || h.fraction < hits[0].fraction)
            hits.assign(1, h);
    }
    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& x, int child) {
        bool hit = false;
        float t = 0;
        btVector3 n;
        if (rayPrimitive(shape, x, from, dir, length, hit, t, n)) {
            if (hit) add(o, t, n, child);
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
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), x * compound->getChildTransform(i), i);
        } else {
            test(o, shape, x, -1);
        }
        return true;
    }
    std::vector<RawHit> take() {
        for (auto& h : fallback.hits) {
            if (!nearestOnly)
                hits.push_back(h);
            else if (hits.empty() || h.fraction < hits[0].fraction)
                hits.assign(1, h);
        }
        return std::move(hits);
    }
};

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape empty;  // the shape of a body that has no solid collider yet
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
    bt_->filter.world = this;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(toBt(gravity_));
    // Static objects keep their bounds; moved ones are updated where they are moved.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Normally the scene is gone first; anything still here is cut loose without callbacks.
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) remove(*rb, true);
    for (Collider* c : std::vector<Collider*>(colliders_.begin(), colliders_.end())) remove(*c, true);
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    for (Rigidbody* rb : bodies_)
        if (!rb->isKinematic_ && rb->useGravity_) {
            rb->body_->setGravity(toBt(g));
            rb->body_->activate(true);
        }
}

// ---- Membership ----------------------------------------------------------------------------

Rigidbody* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) return rb;
    return nullptr;
}

void PhysicsWorld::add(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    colliders_.insert(&c);
    c.layer_ = c.gameObject().layer();
    c.scale_ = c.transform().lossyScale();
    c.shape_ = c.makeShape(c.scale_);
    c.moved_ = false;
    c.settled_ = false;
    attach(c);
}

void PhysicsWorld::attach(Collider& c) {
    Rigidbody* rb = nearestBody(c);
    c.body_ = rb;
    if (rb) rb->attached_.push_back(&c);
    if (!c.shape_) return;  // nothing to collide with; stays registered for when it has
    if (rb && !c.isTrigger_ && c.canBePartOfBody() && &rb->gameObject() == &c.gameObject()) {
        rb->parts_.push_back(&c);
        rebuildBody(*rb);
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape_.get());
    obj->setUserPointer(&c);
    obj->setUserIndex(kTagCollider);
    obj->setWorldTransform(colliderPose(c));
    obj->setFriction(std::max(c.friction_, 0.0f));
    bool isStatic = !rb && !c.moved_;
    int flags = isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    bt_->world.addCollisionObject(obj.get());
    tagProxy(obj.get());
    c.object_ = std::move(obj);
    c.slot_ = static_cast<int>(standalone_.size());
    standalone_.push_back(&c);
    // Sleeping bodies inside a new zone would otherwise never be looked at.
    wakeAround(c.object_.get());
}

void PhysicsWorld::detach(Collider& c, bool rebuildOwner) {
    Rigidbody* rb = c.body_;
    if (c.object_) {
        wakeAround(c.object_.get());
        bt_->world.removeCollisionObject(c.object_.get());
        c.object_.reset();
        Collider* last = standalone_.back();
        standalone_[c.slot_] = last;
        last->slot_ = c.slot_;
        standalone_.pop_back();
        c.slot_ = -1;
    }
    c.body_ = nullptr;
    if (!rb) return;
    std::erase(rb->attached_, &c);
    if (std::erase(rb->parts_, &c) && rebuildOwner) rebuildBody(*rb);
}

void PhysicsWorld::park(Collider& c) {
    detach(c, false);
}

void PhysicsWorld::remove(Collider& c, bool dying) {
    if (c.world_ != this) return;
    GameObject* bodyObject = c.body_ && !dying ? &c.body_->gameObject() : nullptr;
    detach(c, true);
    c.shape_.reset();
    c.world_ = nullptr;
    colliders_.erase(&c);
    std::erase_if(contacts_, [&](const auto& e) { return e.second.a == &c || e.second.b == &c; });

    std::vector<std::pair<uint64_t, TriggerPair>> exits;
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            if (it->second.entered) exits.emplace_back(it->first, it->second);
            it = triggers_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [key, p] : exits) {
        Collider& other = p.a == &c ? *p.b : *p.a;
        tellTrigger(kExit, &other.gameObject(), other.body_ ? &other.body_->gameObject() : nullptr, c);
        if (!dying) tellTrigger(kExit, &c.gameObject(), bodyObject, other);
    }
}

void PhysicsWorld::rebuild(Collider& c) {
    if (c.world_ != this) return;
    detach(c, true);
    c.scale_ = c.transform().lossyScale();
    c.shape_ = c.makeShape(c.scale_);
    attach(c);
}

void PhysicsWorld::forget(const Collider& c) {
    if (ignoredPairs_.empty()) return;
    std::erase_if(ignoredPairs_,
                  [&](uint64_t k) { return (k >> 32) == c.id_ || (k & 0xffffffffu) == c.id_; });
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    rb.layer_ = rb.gameObject().layer();
    rb.scale_ = rb.transform().lossyScale();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-6f), nullptr, &bt_->empty);
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(kTagBody);
    rb.body_->setSleepingThresholds(0.1f, 0.1f);
    rb.body_->setFlags(rb.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    reattachUnder(rb.gameObject());
    if (!rb.body_->getBroadphaseHandle()) rebuildBody(rb);  // no solid collider of its own yet
    if (!rb.isKinematic_) {
        rb.body_->setLinearVelocity(toBt(rb.velocity_) * rb.body_->getLinearFactor());
        rb.body_->setAngularVelocity(toBt(rb.angularVelocity_) * rb.body_->getAngularFactor());
    }
}

void PhysicsWorld::reattachUnder(GameObject& root) {
    for (Collider* c : root.getComponentsInChildren<Collider>(true))
        if (c->world_ == this && nearestBody(*c) != c->body_) {
            detach(*c, true);
            attach(*c);
        }
}

void PhysicsWorld::remove(Rigidbody& rb, bool dying) {
    if (rb.world_ != this) return;
    btRigidBody* body = rb.body_.get();
    rb.velocity_ = fromBt(body->getLinearVelocity());
    rb.angularVelocity_ = fromBt(body->getAngularVelocity());
    if (body->getBroadphaseHandle()) {
        wakeAround(body);
        bt_->world.removeRigidBody(body);
    }
    Rigidbody* last = bodies_.back();
    bodies_[rb.slot_] = last;
    last->slot_ = rb.slot_;
    bodies_.pop_back();
    rb.slot_ = -1;
    rb.world_ = nullptr;  // no longer found as anyone's body

    // Its colliders fall to the next body up or become static; those whose object is going
    // inactive anyway wait out of the world for their own onDisable.
    std::vector<Collider*> orphans = rb.attached_;
    for (Collider* c : orphans) {
        detach(*c, false);
        if (!dying && c->gameObject().activeInHierarchy() && c->isActiveAndEnabled()) attach(*c);
    }
    rb.attached_.clear();
    rb.parts_.clear();
    rb.body_.reset();
    rb.ownShape_.reset();
}

void PhysicsWorld::configure(Rigidbody& rb) {
    if (rb.world_ != this) return;
    btRigidBody* body = rb.body_.get();
    bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld) bt_->world.removeRigidBody(body);
    applyConfig(rb);
    if (inWorld) {
        bt_->world.addRigidBody(body);
        tagProxy(body);
        body->forceActivationState(rb.isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body->activate(true);
    }
}

void PhysicsWorld::applyConfig(Rigidbody& rb) {
    btRigidBody* body = rb.body_.get();
    float mass = std::max(rb.mass_, 1e-6f);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic_) {
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body->getCollisionShape();
        if (shape == &bt_->empty)
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 1 m ball
        else
            shape->calculateLocalInertia(mass, inertia);
        body->setCollisionFlags(flags);
        body->setMassProps(mass, inertia);
        body->setGravity(rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
    }
    auto freeAxis = [&](int bit) { return (rb.constraints_ & bit) ? 0.0f : 1.0f; };
    body->setLinearFactor(
        btVector3(freeAxis(kFreezePositionX), freeAxis(kFreezePositionY), freeAxis(kFreezePositionZ)));
    body->setAngularFactor(
        btVector3(freeAxis(kFreezeRotationX), freeAxis(kFreezeRotationY), freeAxis(kFreezeRotationZ)));
    body->setDamping(0, 0);  // drag is ours: Bullet's damping cannot go past 1
    body->updateInertiaTensor();
}

void PhysicsWorld::rebuildBody(Rigidbody& rb, bool reshapeParts) {
    btRigidBody* body = rb.body_.get();
    if (body->getBroadphaseHandle()) bt_->world.removeRigidBody(body);
    Vec3 s = rb.scale_;
    if (reshapeParts)
        for (Collider* p : rb.parts_) {
            p->scale_ = s;
            p->shape_ = p->makeShape(s);
        }
    std::erase_if(rb.parts_, [](Collider* p) { return !p->shape_; });

    btCollisionShape* shape = &bt_->empty;
    std::unique_ptr<btCollisionShape> own;
    Vec3 com{};
    if (rb.parts_.size() == 1) {
        com = rb.parts_[0]->center();
        shape = rb.parts_[0]->shape_.get();
    } else if (rb.parts_.size() > 1) {
        float total = 0;
        Vec3 sum{};
        for (Collider* p : rb.parts_) {
            float w = std::max(p->volume(s), 1e-9f);
            sum += p->center() * w;
            total += w;
        }
        com = sum / total;
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.parts_.size()));
        for (Collider* p : rb.parts_) {
            btTransform local(btQuaternion::getIdentity(), toBt(scale(p->center() - com, s)));
            compound->addChildShape(local, p->shape_.get());
        }
        shape = compound.get();
        own = std::move(compound);
    }
    body->setCollisionShape(shape);
    float friction = rb.parts_.empty() ? 0.5f : std::numeric_limits<float>::max();
    for (Collider* p : rb.parts_) friction = std::min(friction, std::max(p->friction_, 0.0f));
    body->setFriction(friction);
    rb.ownShape_ = std::move(own);
    rb.localCenterOfMass_ = com;
    applyConfig(rb);
    const Transform& t = rb.transform();
    body->setCenterOfMassTransform(btTransform(toBt(t.rotation()), toBt(t.transformPoint(com))));
    bt_->world.addRigidBody(body);
    tagProxy(body);
    body->forceActivationState(rb.isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->activate(true);
    wakeAround(body);
}

void PhysicsWorld::refresh(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    bt_->world.refreshBroadphaseProxy(o);
    tagProxy(o);
    wakeAround(o);
}

void PhysicsWorld::tagProxy(btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    int layer = sideOf(o).layer;
    p->m_collisionFilterGroup = static_cast<int>(1u << layer);
    p->m_collisionFilterMask = static_cast<int>(~layerIgnore_[layer]);
}

void PhysicsWorld::wakeAround(const btCollisionObject* o) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    Waker w;
    bt_->broadphase.aabbTest(lo, hi, w);
}

void PhysicsWorld::promote(Collider& c) {
    c.moved_ = true;
    btCollisionObject* o = c.object_.get();
    o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    o->forceActivationState(DISABLE_DEACTIVATION);
    refresh(o);  // pairs with other static colliders become possible
}

// ---- Filtering -----------------------------------------------------------------------------

PhysicsWorld::Side PhysicsWorld::sideOf(const btCollisionObject* o) const {
    Side s;
    if (o->getUserIndex() == kTagCollider) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        s.collider = c;
        s.body = c->body_;
        s.layer = c->layer_;
        s.isStatic = !c->body_ && !c->moved_;
    } else {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        s.body = rb;
        s.layer = rb->layer_;
        s.inert = rb->parts_.empty();
    }
    return s;
}

bool PhysicsWorld::pairIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(pairKey(a.id_, b.id_)) != 0;
}

bool PhysicsWorld::allowPair(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = sideOf(a), sb = sideOf(b);
    if (sa.inert || sb.inert) return false;
    if (sa.isStatic && sb.isStatic) return false;
    if (sa.body && sa.body == sb.body) return false;
    if ((layerIgnore_[sa.layer] >> sb.layer) & 1u) return false;
    if (ignoredPairs_.empty()) return true;
    // A body stands for all its parts: the pair is dropped only when every part pair is
    // ignored; otherwise the ignored part pairs are skipped when contacts are read.
    Collider* const* pa = sa.collider ? &sa.collider : sa.body->parts_.data();
    size_t na = sa.collider ? 1 : sa.body->parts_.size();
    Collider* const* pb = sb.collider ? &sb.collider : sb.body->parts_.data();
    size_t nb = sb.collider ? 1 : sb.body->parts_.size();
    for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j)
            if (!pairIgnored(*pa[i], *pb[j])) return true;
    return false;
}

bool PhysicsWorld::queryAccepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers,
                                const Collider* ignore) const {
    Side s = sideOf(o);
    if (s.inert || !mask.contains(s.layer)) return false;
    if (ignore && (s.collider == ignore || (ignore->body_ && s.body == ignore->body_))) return false;
    return !(s.collider && s.collider->isTrigger_ && triggers == QueryTriggers::Ignore);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t key = pairKey(a.id_, b.id_);
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) != 0;
    if (!changed) return;
    for (Collider* c : {&a, &b}) {
        if (c->world_ != this) continue;
        if (c->object_)
            refresh(c->object_.get());
        else if (c->body_)
            refresh(c->body_->body_.get());
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return pairIgnored(a, b);
}

void PhysicsWorld::ignoreLayerCollision(int la, int lb, bool ignore) {
    la = std::clamp(la, 0, 31);
    lb = std::clamp(lb, 0, 31);
    if (isIgnoringLayerCollision(la, lb) == ignore) return;
    if (ignore) {
        layerIgnore_[la] |= 1u << lb;
        layerIgnore_[lb] |= 1u << la;
    } else {
        layerIgnore_[la] &= ~(1u << lb);
        layerIgnore_[lb] &= ~(1u << la);
    }
    for (Collider* c : standalone_)
        if (c->layer_ == la || c->layer_ == lb) refresh(c->object_.get());
    for (Rigidbody* rb : bodies_)
        if (rb->layer_ == la || rb->layer_ == lb) refresh(rb->body_.get());
}

bool PhysicsWorld::isIgnoringLayerCollision(int la, int lb) const {
    la = std::clamp(la, 0, 31);
    lb = std::clamp(lb, 0, 31);
    return (layerIgnore_[la] >> lb) & 1u;
}

// ---- The step ------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float dt) {
    if (!(dt > 0)) return;
    auto begin = std::chrono::steady_clock::now();
    syncIn();
    preStep(dt);
    bt_->world.stepSimulation(dt, 0, dt);  // no sub-steps: exactly one step of dt
    writeBack();
    harvest();
    auto delivery = std::chrono::steady_clock::now();
    dispatch();
    auto end = std::chrono::steady_clock::now();
    lastDelivery_ = std::chrono::duration<double>(end - delivery).count();
    lastStep_ = std::chrono::duration<double>(end - begin).count();
}

void PhysicsWorld::syncTransforms() {
    syncIn();
}

void PhysicsWorld::syncIn() {
    synced_.clear();
    for (Collider* c : standalone_) {
        btCollisionObject* o = c->object_.get();
        Transform& t = c->transform();
        if (int layer = c->gameObject().layer(); layer != c->layer_) {
            c->layer_ = layer;
            refresh(o);
        }
        if (t.hasChanged) {
            synced_.push_back(&t);
            Vec3 s = t.lossyScale();
            if (s != c->scale_) {
                c->scale_ = s;
                if (auto shape = c->makeShape(s)) {
                    bt_->world.removeCollisionObject(o);
                    o->setCollisionShape(shape.get());
                    c->shape_ = std::move(shape);
                    bt_->world.addCollisionObject(o);
                    tagProxy(o);
                }
            }
            o->setWorldTransform(colliderPose(*c));
            if (c->settled_ && !c->moved_ && !c->body_)
                promote(*c);
            else if (!o->isActive())
                bt_->world.updateSingleAabb(o);
        }
        c->settled_ = true;
    }
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        Transform& t = rb->transform();
        if (int layer = rb->gameObject().layer(); layer != rb->layer_) {
            rb->layer_ = layer;
            refresh(body);
        }
        if (!t.hasChanged) continue;
        synced_.push_back(&t);
        if (Vec3 s = t.lossyScale(); s != rb->scale_) {
            rb->scale_ = s;
            rebuildBody(*rb, true);
            continue;
        }
        btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(rb->localCenterOfMass_)));
        if (rb->isKinematic_) {
            body->setWorldTransform(pose);  // Bullet derives the velocity from the motion
        } else {
            body->setCenterOfMassTransform(pose);
            body->activate(true);
        }
    }
    for (Transform* t : synced_) t->hasChanged = false;
}

void PhysicsWorld::preStep(float dt) {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        if (rb->isKinematic_ || !body->isActive()) {
            rb->stepVelocity_ = fromBt(body->getLinearVelocity());
            rb->stepAngularVelocity_ = fromBt(body->getAngularVelocity());
            continue;
        }
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        if (rb->drag_ > 0) v /= 1 + rb->drag_ * dt;
        if (rb->angularDrag_ > 0) w /= 1 + rb->angularDrag_ * dt;
        if (float len = w.length(); len > rb->maxAngularVelocity_) w *= rb->maxAngularVelocity_ / len;
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        rb->stepVelocity_ = fromBt(v);
        rb->stepAngularVelocity_ = fromBt(w);
    }
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        if (rb->isKinematic_ || !body->isActive()) continue;
        btVector3 w = body->getAngularVelocity();
        if (float len = w.length(); len > rb->maxAngularVelocity_)
            body->setAngularVelocity(w * (rb->maxAngularVelocity_ / len));
        const btTransform& x = body->getWorldTransform();
        Quat r = fromBt(x.getRotation());
        Transform& t = rb->transform();
        t.setPositionAndRotation(fromBt(x.getOrigin()) - r * scale(rb->scale_, rb->localCenterOfMass_), r);
        t.hasChanged = false;
    }
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() == kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->parts_;
    if (parts.empty()) return nullptr;
    if (parts.size() > 1 && child >= 0 && child < static_cast<int>(parts.size())) return parts[child];
    return parts[0];
}

void PhysicsWorld::harvest() {
    ++step_;
    auto& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto isTrigger = [](const btCollisionObject* o) {
            return o->getUserIndex() == kTagCollider &&
                   static_cast<Collider*>(o->getUserPointer())->isTrigger_;
        };
        bool trigger = isTrigger(o0) || isTrigger(o1);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            float dist = p.getDistance();
            // A solid contact the solver pushed on counts even before it closes: that is the
            // step of impact, whose speeds the collision reports.
            bool touching = trigger ? dist <= 0 : dist <= kTouchDistance || p.getAppliedImpulse() > 0;
            if (!touching) continue;
            Collider* a = colliderOf(o0, p.m_index0);
            Collider* b = colliderOf(o1, p.m_index1);
            if (!a || !b || a == b) continue;
            if (!ignoredPairs_.empty() && pairIgnored(*a, *b)) continue;
            uint64_t key = pairKey(a->id_, b->id_);
            bool aLow = a->id_ < b->id_;
            if (trigger) {
                auto [it, added] =
                    triggers_.try_emplace(key, TriggerPair{aLow ? a : b, aLow ? b : a, step_, false});
                it->second.seen = step_;
                continue;
            }
            auto [it, added] = contacts_.try_emplace(key);
            ContactPair& cp = it->second;
            if (added) {
                cp = ContactPair{
                    aLow ? a : b, aLow ? b : a, step_, true, std::numeric_limits<float>::max(), {}, {}};
            } else if (cp.seen != step_) {
                cp.fresh = false;  // touching on the step before too
            }
            cp.seen = step_;
            if (cp.fresh && dist < cp.depth) {
                cp.depth = dist;
                cp.point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                Vec3 towardO0 = fromBt(p.m_normalWorldOnB);
                cp.normalTowardA = cp.a == a ? towardO0 : -towardO0;
            }
        }
    }
    std::erase_if(contacts_, [&](const auto& e) { return e.second.seen != step_; });
}

Vec3 PhysicsWorld::velocityAt(const Collider& c, Vec3 point) const {
    Rigidbody* rb = c.body_;
    if (!rb || !rb->body_) return {};
    Vec3 arm = point - fromBt(rb->body_->getCenterOfMassPosition());
    return rb->stepVelocity_ + cross(rb->stepAngularVelocity_, arm);
}

void PhysicsWorld::dispatch() {
    struct Event {
        int phase;
        uint64_t key;
        bool operator<(const Event& o) const { return phase != o.phase ? phase < o.phase : key < o.key; }
    };
    std::vector<Event> events;
    std::vector<std::pair<uint64_t, TriggerPair>> exits;
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->second.seen == step_) {
            events.push_back({it->second.entered ? kStay : kEnter, it->first});
            ++it;
        } else {
            if (it->second.entered) exits.emplace_back(it->first, it->second);
            it = triggers_.erase(it);
        }
    }
    std::sort(events.begin(), events.end());
    std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.first < y.first; });

    auto bodyObject = [](Collider* c) { return c->body_ ? &c->body_->gameObject() : nullptr; };
    for (const Event& e : events) {
        auto it = triggers_.find(e.key);
        if (it == triggers_.end()) continue;  // a collider left during an earlier callback
        if (e.phase == kEnter) it->second.entered = true;
        Collider* a = it->second.a;
        Collider* b = it->second.b;
        tellTrigger(e.phase, &a->gameObject(), bodyObject(a), *b);
        if (!triggers_.count(e.key)) continue;
        tellTrigger(e.phase, &b->gameObject(), bodyObject(b), *a);
    }
    for (auto& [key, p] : exits) {
        tellTrigger(kExit, &p.a->gameObject(), bodyObject(p.a), *p.b);
        tellTrigger(kExit, &p.b->gameObject(), bodyObject(p.b), *p.a);
    }

    std::vector<uint64_t> fresh;
    for (auto& [key, cp] : contacts_)
        if (cp.fresh && cp.seen == step_) fresh.push_back(key);
    std::sort(fresh.begin(), fresh.end());
    for (uint64_t key : fresh) {
        auto it = contacts_.find(key);
        if (it == contacts_.end()) continue;
        ContactPair cp = it->second;
        Vec3 rel = velocityAt(*cp.a, cp.point) - velocityAt(*cp.b, cp.point);
        Collision forA{cp.b, &cp.b->gameObject(), cp.b->body_, cp.a, cp.point, cp.normalTowardA, rel};
        tellCollision(&cp.a->gameObject(), bodyObject(cp.a), forA);
        if (cp.a->world_ != this || cp.b->world_ != this) continue;
        Collision forB{cp.a, &cp.a->gameObject(), cp.a->body_, cp.b, cp.point, -cp.normalTowardA, -rel};
        tellCollision(&cp.b->gameObject(), bodyObject(cp.b), forB);
    }
}

namespace {
// The behaviours on `o` that asked for `hook`, taken before any of them runs.
template <class F>
void eachListening(GameObject* o, uint32_t hook, F&& call) {
    if (!o || !o->activeInHierarchy()) return;
    Behaviour* local[16];
    std::vector<Behaviour*> many;
    size_t n = 0;
    for (auto& comp : o->components()) {
        if (!(comp->hooks() & hook)) continue;
        if (n < 16)
            local[n++] = comp.get();
        else
            many.push_back(comp.get());
    }
    for (size_t i = 0; i < n; ++i)
        if (local[i]->isActiveAndEnabled()) call(*local[i]);
    for (Behaviour* b : many)
        if (b->isActiveAndEnabled()) call(*b);
}
}  // namespace

void PhysicsWorld::tellTrigger(int phase, GameObject* self, GameObject* selfBody, Collider& other) {
    auto call = [&](Behaviour& b) {
        switch (phase) {
            case kEnter:
                b.onTriggerEnter(other);
                break;
            case kStay:
                b.onTriggerStay(other);
                break;
            default:
                b.onTriggerExit(other);
                break;
        }
    };
    eachListening(self, kHookTrigger, call);
    if (selfBody != self) eachListening(selfBody, kHookTrigger, call);
}

void PhysicsWorld::tellCollision(GameObject* self, GameObject* selfBody, const Collision& c) {
    auto call = [&](Behaviour& b) { b.onCollisionEnter(c); };
    eachListening(self, kHookCollision, call);
    if (selfBody != self) eachListening(selfBody, kHookCollision, call);
}

// ---- Queries -------------------------------------------------------------------------------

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

namespace {
bool castRange(Vec3& direction, float& maxDistance, float limit) {
    float len = direction.length();
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    direction = direction / len;
    maxDistance = std::min(maxDistance, limit);
    return true;
}
constexpr float kCastLimit = Physics::kMaxCastDistance;
}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (!castRange(direction, maxDistance, kCastLimit)) return out;
    RayCaster cb({this, mask, triggers}, false, toBt(origin), toBt(direction), maxDistance);
    bt_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    auto hits = cb.take();
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(
            makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child));
    std::erase_if(out, [](const RaycastHit& h) { return !h.collider; });
    keepNearestPerCollider(out);
    return out;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                           QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit)) return false;
    RayCaster cb({this, mask, triggers}, true, toBt(origin), toBt(direction), maxDistance);
    bt_->broadphase.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    auto hits = cb.take();
    if (hits.empty()) return false;
    auto& h = hits[0];
    RaycastHit r =
        makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return out;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + direction * maxDistance));
    SweepCollector cb({this, mask, triggers}, false);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    for (auto& h : cb.hits)
        out.push_back(
            makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child));
    std::erase_if(out, [](const RaycastHit& h) { return !h.collider; });
    keepNearestPerCollider(out);
    return out;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              LayerMask mask, QueryTriggers triggers) {
    if (!castRange(direction, maxDistance, kCastLimit) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + direction * maxDistance));
    SweepCollector cb({this, mask, triggers}, true);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    if (cb.hits.empty()) return false;
    auto& h = cb.hits[0];
    RaycastHit r =
        makeHit(h.object, h.child, fromBt(h.point), fromBt(h.normal), h.fraction * maxDistance, h.child);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

namespace {
// Nearest hit of a shape sweep, leaving out surfaces the shape moves away from: a character
// resting against a wall (or already overlapping a neighbour) may still leave it.
struct MoveCollector : btCollisionWorld::ClosestConvexResultCallback {
    MoveCollector(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), direction((to - from).normalized()) {}
    btVector3 direction;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) >= 0) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        m_closestHitFraction = r.m_hitFraction;
        m_hitCollisionObject = r.m_hitCollisionObject;
        m_hitNormalWorld = n.normalized();
        m_hitPointWorld = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// A sphere or capsule: a core segment of `halfHeight` either side of the centre along axis `up`
// of `basis`, grown by `radius`.
struct Rounded {
    btTransform frame;
    int up = 1;
    float halfHeight = 0;
    float radius = 0;
    btVector3 axis() const { return frame.getBasis().getColumn(up); }
};

bool roundedOf(const btCollisionShape* shape, const btTransform& x, Rounded& out) {
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {x, 1, 0, static_cast<const btSphereShape*>(shape)->getRadius()};
        return true;
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCapsuleShape*>(shape);
        out = {x, c->getUpAxis(), c->getHalfHeight(), c->getRadius()};
        return true;
    }
    return false;
}

// Sweeping a rounded shape is a ray from its centre against the other shape grown by it; that
// has a closed form when the growth stays a sphere, capsule or rounded box, which covers the
// usual character against characters, props and walls. Other pairs go to Bullet's convex cast.
struct ShapeSweep : btBroadphaseAabbCallback {
    QueryFilter filter;
    const btConvexShape* shape;
    btTransform from;
    btVector3 dir;  // unit
    float length;
    Rounded mover;  // before `rounded`, which fills it in
    bool rounded;
    float best;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 normal{0, 0, 0};

    ShapeSweep(QueryFilter f, const btConvexShape* s, const btTransform& x, const btVector3& d, float len)
        : filter(f), shape(s), from(x), dir(d), length(len), rounded(roundedOf(s, x, mover)), best(len) {}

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

    void keep(const btCollisionObject* o, int index, float t, const btVector3& n) {
        if (t >= best || n.dot(dir) >= 0) return;
        best = t;
        object = o;
        child = index;
        normal = n;
    }

    void test(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x, int index) {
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
                btVector3 f = frame.invXform(from.getOrigin());
                btVector3 d = frame.getBasis().transpose() * dir;
                if (rayCapsule(f, d, other.radius + mover.radius, other.halfHeight + mover.halfHeight, up, best, t, n))
                    keep(o, index, t, frame.getBasis() * n);
                return;
            }
        }
        if (rounded && s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            btVector3 f = x.invXform(from.getOrigin());
            btVector3 d = x.getBasis().transpose() * dir;
            btVector3 core = x.getBasis().transpose() * mover.axis();
            int along = -1;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(core[i]) >= 1 - 1e-5f) along = i;
            if (mover.halfHeight == 0 || along >= 0) {
                if (mover.halfHeight > 0) h[along] += mover.halfHeight;
                if (rayRoundedBox(f, d, h, mover.radius, best, t, n)) keep(o, index, t, x.getBasis() * n);
                return;
            }
        }
        btTransform to(from.getBasis(), from.getOrigin() + dir * length);
        MoveCollector cb(from.getOrigin(), to.getOrigin());
        btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(o), s, x, cb, 0);
        if (cb.hasHit()) keep(o, index, cb.m_closestHitFraction * length, cb.m_hitNormalWorld);
    }

    // A box of half size `h` rounded by `r`: three slabs and twelve edge capsules (whose caps are
    // the corners). A ray starting inside does not hit it.
    static bool rayRoundedBox(const btVector3& f, const btVector3& d, const btVector3& h, float r, float maxT,
                              float& t, btVector3& n) {
        btVector3 outer = h + btVector3(r, r, r);
        for (int i = 0; i < 3; ++i)
            if (std::fabs(f[i]) > outer[i]) goto outside;
        {
            // Inside the outer box: inside the rounded one unless in a corner or edge pocket.
            btVector3 q(std::max(std::fabs(f[0]) - h[0], 0.0f), std::max(std::fabs(f[1]) - h[1], 0.0f),
                        std::max(std::fabs(f[2]) - h[2], 0.0f));
            if (q.length2() <= r * r) return false;
        }
    outside:
        bool hit = false;
        float best = maxT;
        for (int i = 0; i < 3; ++i) {
            btVector3 slab = h;
            slab[i] += r;
            float ts;
            btVector3 ns;
            if (rayBox(f, d, slab, best, ts, ns) && ts <= best) {
                best = ts;
                n = ns;
                hit = true;
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            int a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (int sa = -1; sa <= 1; sa += 2)
                for (int sb = -1; sb <= 1; sb += 2) {
                    btVector3 c(0, 0, 0);
                    c[a] = sa * h[a];
                    c[b] = sb * h[b];
                    float tc;
                    btVector3 nc;
                    if (rayCapsule(f - c, d, r, h[axis], axis, best, tc, nc) && tc <= best) {
                        best = tc;
                        n = nc;
                        hit = true;
                    }
                }
        }
        t = best;
        return hit;
    }
};
}  // namespace

bool PhysicsWorld::sweepShape(const Collider& c, const btTransform& from, Vec3 direction, float distance,
                              LayerMask mask, QueryTriggers triggers, RaycastHit* hit) const {
    auto* shape = static_cast<const btConvexShape*>(c.shape_.get());
    btVector3 dir = toBt(direction);
    btTransform to(from.getBasis(), from.getOrigin() + dir * distance);
    btVector3 lo, hi, lo2, hi2;
    shape->getAabb(from, lo, hi);
    shape->getAabb(to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    ShapeSweep sweep({this, mask, triggers, &c}, shape, from, dir, distance);
    bt_->broadphase.aabbTest(lo, hi, sweep);
    if (!sweep.object) return false;
    RaycastHit r = makeHit(sweep.object, sweep.child, fromBt(from.getOrigin() + dir * sweep.best),
                           fromBt(sweep.normal), sweep.best, sweep.child);
    if (!r.collider) return false;
    if (hit) *hit = r;
    return true;
}

bool PhysicsWorld::colliderCast(const Collider& c, Vec3 direction, float maxDistance, RaycastHit* hit,
                                LayerMask mask, QueryTriggers triggers) {
    if (c.world_ != this || !c.shape_ || !c.shape_->isConvex()) return false;
    if (!castRange(direction, maxDistance, kCastLimit)) return false;
    return sweepShape(c, colliderPose(c), direction, maxDistance, mask, triggers, hit);
}

Vec3 PhysicsWorld::sweepAndSlide(const Collider& c, Vec3 motion, LayerMask mask, int maxSlides, float skin) {
    if (c.world_ != this || !c.shape_ || !c.shape_->isConvex()) return motion;
    btTransform pose = colliderPose(c);
    Vec3 start = fromBt(pose.getOrigin());
    Vec3 at = start;
    Vec3 left = motion;
    skin = std::max(skin, 0.0f);
    for (int sweep = 0; sweep <= std::max(maxSlides, 0); ++sweep) {
        float len = left.length();
        if (!(len > 1e-6f)) break;
        Vec3 dir = left / len;
        pose.setOrigin(toBt(at));
        RaycastHit hit;
        if (!sweepShape(c, pose, dir, len + skin, mask, QueryTriggers::Ignore, &hit)) {
            at += left;
            break;
        }
        float travel = std::clamp(hit.distance - skin, 0.0f, len);
        at += dir * travel;
        left = dir * (len - travel);
        left -= hit.normal * dot(left, hit.normal);  // the normal faces the mover: only the push into it goes
    }
    return at - start;
}

void PhysicsWorld::syncObject(GameObject& o) {
    Transform& t = o.transform();
    for (auto& comp : o.components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) {
            btRigidBody* body = rb->body_.get();
            btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(rb->localCenterOfMass_)));
            if (rb->isKinematic_)
                body->setWorldTransform(pose);
            else
                body->setCenterOfMassTransform(pose);
            if (body->getBroadphaseHandle()) bt_->world.updateSingleAabb(body);
            for (Collider* c : rb->attached_)
                if (c->object_ && c->object_->getBroadphaseHandle()) {
                    c->object_->setWorldTransform(colliderPose(*c));
                    bt_->world.updateSingleAabb(c->object_.get());
                }
        } else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this && c->object_ && !c->body_) {
            c->object_->setWorldTransform(colliderPose(*c));
            if (c->object_->getBroadphaseHandle()) bt_->world.updateSingleAabb(c->object_.get());
        }
    }
}

}  // namespace engine
