// A PhysicsWorld's membership: colliders and bodies joining, changing and leaving the Bullet
// world. Filtering, the step and the queries have files of their own.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Handed the proxies whose bounds overlap a tested box. The user index is checked because
// standalone colliders share the broadphase, and static or kinematic bodies have no sleep to be
// woken from.
struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kTagBody && !o->isStaticOrKinematicObject()) o->activate(true);
        return true;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
    // The filter calls back into this world, so it needs the pointer before any pair is formed.
    bt_->filter.world = this;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(toBt(gravity_));
    // Static objects keep their bounds; moved ones are updated where they are moved.
    bt_->world.setForceUpdateAllAabbs(false);
    // New pairs are looked for once per step, over the whole tree, rather than each time an
    // object moved between steps (a character's sweep syncs it) walks the trees on its own.
    bt_->broadphase.m_deferedcollide = true;
}

// Both loops walk copies, because remove edits the containers it is called from. Bodies go first;
// with dying set, their colliders are detached and not attached again, and the second loop then
// unregisters them.
PhysicsWorld::~PhysicsWorld() {
    // Normally the scene is gone first; anything still here is cut loose without callbacks.
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) remove(*rb, true);
    for (Collider* c : std::vector<Collider*>(colliders_.begin(), colliders_.end())) remove(*c, true);
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    // Kinematic bodies and those with useGravity_ off keep the zero gravity applyConfig gave them.
    // The others are woken, since a sleeping body would not respond to the new value.
    for (Rigidbody* rb : bodies_)
        if (!rb->isKinematic_ && rb->useGravity_) {
            rb->body_->setGravity(toBt(g));
            rb->body_->activate(true);
        }
}

// ---- Membership ----------------------------------------------------------------------------

Rigidbody* PhysicsWorld::nearestBody(const Collider& c) const {
    // Climbs from the collider's own object to the root, and the first body found wins. The world_
    // test skips bodies not registered here, which is why add sets world_ before reattaching
    // colliders and remove clears it before doing so.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) return rb;
    return nullptr;
}

// Registers the collider and builds its shape at the current world scale before attach needs it. A
// collider already in a world is left alone. Clearing moved_ lets one without a body start out
// static.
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

// Gives the collider one of three roles: registered only, when it has no shape; part of its body's
// shape, when it is solid and on the body's own object; otherwise a separate Bullet object.
// attached_ lists all colliders that follow the body, parts_ only those merged into its shape. A
// trigger on a child object is thus in attached_ and standalone_, but not in parts_.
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
    // A collider that follows a body or has already been moved is kinematic, the rest are static.
    // moved_ outlives rebuild, so a collider that was promoted comes back kinematic.
    bool isStatic = !rb && !c.moved_;
    int flags = isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Must be set before the object enters the world: QueryBroadphase reads this flag when the
    // proxy is created to decide whether the object is solid.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    bt_->world.addCollisionObject(obj.get());
    // The proxy exists only once the object has been added. Pair finding is deferred to the step,
    // so the layer bits are still in time.
    tagProxy(obj.get());
    c.object_ = std::move(obj);
    c.slot_ = static_cast<int>(standalone_.size());
    standalone_.push_back(&c);
    // Sleeping bodies inside a new zone would otherwise never be looked at.
    wakeAround(c.object_.get());
}

// Undoes attach but leaves the collider registered, with its shape. Pass rebuildOwner as false
// when the body is itself going away or need not be reshaped now.
void PhysicsWorld::detach(Collider& c, bool rebuildOwner) {
    Rigidbody* rb = c.body_;
    if (c.object_) {
        // Bodies resting on the object must wake, or they would sleep on in mid-air. Its shape and
        // pose are needed for this, so it comes before the reset.
        wakeAround(c.object_.get());
        bt_->world.removeCollisionObject(c.object_.get());
        c.object_.reset();
        // Removal in constant time: the last entry fills the gap. Taking B from [A, B, C] puts C
        // in slot 1 and shortens the list. c.slot_ is cleared last because c may be that last
        // entry itself.
        Collider* last = standalone_.back();
        standalone_[c.slot_] = last;
        last->slot_ = c.slot_;
        standalone_.pop_back();
        c.slot_ = -1;
    }
    c.body_ = nullptr;
    if (!rb) return;
    std::erase(rb->attached_, &c);
    // A rebuild is needed only if the collider was merged into the body's shape; one with its own
    // object leaves the body's mass centre and inertia unchanged.
    if (std::erase(rb->parts_, &c) && rebuildOwner) rebuildBody(*rb);
}

// Leaves world_, the shape and the colliders_ entry in place, so that attach alone can bring the
// collider back.
void PhysicsWorld::park(Collider& c) {
    detach(c, false);
}

void PhysicsWorld::remove(Collider& c, bool dying) {
    if (c.world_ != this) return;
    // Read now, because detach clears c.body_ and the exit messages below still need the body's
    // object.
    GameObject* bodyObject = c.body_ && !dying ? &c.body_->gameObject() : nullptr;
    detach(c, true);
    // Only after detach may the shape go, since until then the Bullet object or the body's shape
    // still points to it.
    c.shape_.reset();
    c.world_ = nullptr;
    colliders_.erase(&c);
    std::erase_if(contacts_, [&](const auto& e) { return e.second.a == &c || e.second.b == &c; });

    // Exits are gathered before anyone is told, so a behaviour that changes the world from its
    // callback cannot disturb the walk over triggers_. Pairs whose enter was never told get no
    // exit either.
    std::vector<std::pair<uint64_t, TriggerPair>> exits;
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            if (it->second.entered) exits.emplace_back(it->first, it->second);
            it = triggers_.erase(it);
        } else {
            ++it;
        }
    }
    // An unordered map has no dependable order; sorting by pair key makes the order of the
    // messages repeatable.
    std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [key, p] : exits) {
        Collider& other = p.a == &c ? *p.b : *p.a;
        tellTrigger(kExit, &other.gameObject(), other.body_ ? &other.body_->gameObject() : nullptr, c);
        if (!dying) tellTrigger(kExit, &c.gameObject(), bodyObject, other);
    }
}

// Takes the collider out and puts it back with a shape for its present scale. Detaching first lets
// go of the old shape before it is replaced. Trigger and contact records stay, so the rebuild
// alone sends no exit.
void PhysicsWorld::rebuild(Collider& c) {
    if (c.world_ != this) return;
    detach(c, true);
    c.scale_ = c.transform().lossyScale();
    c.shape_ = c.makeShape(c.scale_);
    attach(c);
}

void PhysicsWorld::forget(const Collider& c) {
    if (ignoredPairs_.empty()) return;
    // A key holds one collider id in its upper 32 bits and the other in its lower 32. Forgetting
    // id 7 drops the keys with 7 in either half.
    std::erase_if(ignoredPairs_,
                  [&](uint64_t k) { return (k >> 32) == c.id_ || (k & 0xffffffffu) == c.id_; });
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    rb.layer_ = rb.gameObject().layer();
    rb.scale_ = rb.transform().lossyScale();
    // Bullet treats mass 0 as immovable, so the mass is kept above zero.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-6f), nullptr, &bt_->empty);
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(kTagBody);
    rb.body_->setSleepingThresholds(0.1f, 0.1f);
    // Without this flag Bullet would overwrite the body's own gravity with the world's, and
    // useGravity_ would have no effect.
    rb.body_->setFlags(rb.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    // Colliders below that now find this body as their nearest switch to it. Each one merged into
    // its shape calls rebuildBody, which also puts the body into the world.
    reattachUnder(rb.gameObject());
    if (!rb.body_->getBroadphaseHandle()) rebuildBody(rb);  // no solid collider of its own yet
    if (!rb.isKinematic_) {
        // Set after the rebuild, because applyConfig has by then put 0 in the factors of frozen
        // axes, and the product drops velocity along them.
        rb.body_->setLinearVelocity(toBt(rb.velocity_) * rb.body_->getLinearFactor());
        rb.body_->setAngularVelocity(toBt(rb.angularVelocity_) * rb.body_->getAngularFactor());
    }
}

// Only colliders whose nearest body has changed are touched, so those under a closer body keep
// their place.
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
    // Saved before the Bullet body is destroyed, so that a later add can start from the same
    // motion.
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
    // Walks a copy, as detach erases from attached_. No rebuild is asked for, since the body is
    // leaving. With world_ already cleared, attach finds the next body up or none.
    for (Collider* c : orphans) {
        detach(*c, false);
        if (!dying && c->gameObject().activeInHierarchy() && c->isActiveAndEnabled()) attach(*c);
    }
    rb.attached_.clear();
    rb.parts_.clear();
    // The body goes before the compound shape it may still point to.
    rb.body_.reset();
    rb.ownShape_.reset();
}

void PhysicsWorld::configure(Rigidbody& rb) {
    if (rb.world_ != this) return;
    btRigidBody* body = rb.body_.get();
    bool inWorld = body->getBroadphaseHandle() != nullptr;
    // Bullet sorts a body by its flags when it is added and drops its cached pairs when it is
    // removed, so a switch between kinematic and dynamic is made outside the world. Adding it
    // again creates a new proxy, which has to be tagged again.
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
        // A solid ball has inertia 2/5 · m · r²; with r = 0.5 that is 0.1 · m, so a mass of 2
        // gives 0.2 about each axis.
        if (shape == &bt_->empty)
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 1 m ball
        else
            shape->calculateLocalInertia(mass, inertia);
        body->setCollisionFlags(flags);
        // Mass 0 marks a Bullet body static and a nonzero mass clears that mark, so this follows
        // setCollisionFlags, whose saved flags may still carry it. Gravity comes after, because
        // Bullet stores it as a force computed from the current mass.
        body->setMassProps(mass, inertia);
        body->setGravity(rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
    }
    // A frozen axis gets factor 0, which cancels forces and impulses along or about it; a free one
    // gets 1.
    auto freeAxis = [&](int bit) { return (rb.constraints_ & bit) ? 0.0f : 1.0f; };
    body->setLinearFactor(
        btVector3(freeAxis(kFreezePositionX), freeAxis(kFreezePositionY), freeAxis(kFreezePositionZ)));
    body->setAngularFactor(
        btVector3(freeAxis(kFreezeRotationX), freeAxis(kFreezeRotationY), freeAxis(kFreezeRotationZ)));
    body->setDamping(0, 0);  // drag is ours: Bullet's damping cannot go past 1
    body->updateInertiaTensor();
}

// Builds the body's shape, mass centre and friction from parts_, then puts it into the world,
// whether or not it was there before. With reshapeParts the parts' shapes are first remade for
// rb.scale_.
void PhysicsWorld::rebuildBody(Rigidbody& rb, bool reshapeParts) {
    btRigidBody* body = rb.body_.get();
    if (body->getBroadphaseHandle()) bt_->world.removeRigidBody(body);
    Vec3 s = rb.scale_;
    if (reshapeParts)
        for (Collider* p : rb.parts_) {
            p->scale_ = s;
            p->shape_ = p->makeShape(s);
        }
    // A part without a shape leaves parts_ but stays in attached_, so it still counts as following
    // this body.
    std::erase_if(rb.parts_, [](Collider* p) { return !p->shape_; });

    btCollisionShape* shape = &bt_->empty;
    std::unique_ptr<btCollisionShape> own;
    Vec3 com{};
    if (rb.parts_.size() == 1) {
        com = rb.parts_[0]->center();
        shape = rb.parts_[0]->shape_.get();
    } else if (rb.parts_.size() > 1) {
        // The mass centre is the average of the part centres weighted by volume. Volumes 1 and 3
        // at x = 0 and x = 4 give 12 / 4 = 3. The floor on the weight keeps the division valid
        // when all volumes are zero.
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
            // Bullet takes a body's origin as its mass centre, so each part is placed relative to
            // it: at scale 1 the two above sit at -3 and +1. Centres are unscaled, hence the
            // scaling of the offset.
            btTransform local(btQuaternion::getIdentity(), toBt(scale(p->center() - com, s)));
            compound->addChildShape(local, p->shape_.get());
        }
        shape = compound.get();
        own = std::move(compound);
    }
    body->setCollisionShape(shape);
    // The most slippery part decides: frictions 0.6 and 0.2 give 0.2. A body without parts gets
    // 0.5.
    float friction = rb.parts_.empty() ? 0.5f : std::numeric_limits<float>::max();
    for (Collider* p : rb.parts_) friction = std::min(friction, std::max(p->friction_, 0.0f));
    body->setFriction(friction);
    // Frees the previous compound, which is possible only now that the body points to the new
    // shape. applyConfig follows because it computes the inertia from that shape.
    rb.ownShape_ = std::move(own);
    rb.localCenterOfMass_ = com;
    applyConfig(rb);
    const Transform& t = rb.transform();
    // The body is posed at its mass centre, not at the object's origin, so the local centre is
    // taken to world space first.
    body->setCenterOfMassTransform(btTransform(toBt(t.rotation()), toBt(t.transformPoint(com))));
    bt_->world.addRigidBody(body);
    tagProxy(body);
    body->forceActivationState(rb.isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->activate(true);
    wakeAround(body);
}

void PhysicsWorld::refresh(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    // Replacing the proxy drops its cached pairs, so they are looked for and filtered afresh under
    // the current layer and flags.
    bt_->world.refreshBroadphaseProxy(o);
    tagProxy(o);
    wakeAround(o);
}

void PhysicsWorld::tagProxy(btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    int layer = sideOf(o).layer;
    // The group is the bit of the object's own layer, the mask every layer it does not ignore.
    // Layer 3 gives group 8; if it ignores layer 2, the mask lacks the bit worth 4. The layer must
    // lie in 0 to 31.
    p->m_collisionFilterGroup = static_cast<int>(1u << layer);
    p->m_collisionFilterMask = static_cast<int>(~layerIgnore_[layer]);
}

void PhysicsWorld::wakeAround(const btCollisionObject* o) {
    btVector3 lo, hi;
    // Bounds come from the shape at its current pose, not from the broadphase, whose copy may be
    // older.
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    Waker w;
    bt_->broadphase.aabbTest(lo, hi, w);
}

// Turns a static collider kinematic once it has been moved. It must have its own Bullet object, as
// object_ is used unchecked.
void PhysicsWorld::promote(Collider& c) {
    c.moved_ = true;
    btCollisionObject* o = c.object_.get();
    o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    o->forceActivationState(DISABLE_DEACTIVATION);
    refresh(o);  // pairs with other static colliders become possible
}

}  // namespace engine
