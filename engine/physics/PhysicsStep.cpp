// A PhysicsWorld's step: take in what moved, simulate, write the bodies back, then harvest the
// contacts and tell behaviours about triggers and collisions.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {
// Solid pairs closer than this count as touching: resting contacts hover around zero.
constexpr float kTouchDistance = 0.001f;
}  // namespace

void PhysicsWorld::fixedStep(float dt) {
    // Refuses zero, negative and NaN steps, so the later stages can count on dt being positive.
    if (!(dt > 0)) return;
    auto begin = std::chrono::steady_clock::now();
    // The order matters: poses and layers go in first, preStep notes the speeds before the solver
    // changes them, and harvest finishes with Bullet's contacts before dispatch runs behaviours
    // that may change the world.
    syncIn();
    preStep(dt);
    bt_->world.stepSimulation(dt, 0, dt);  // no sub-steps: exactly one step of dt
    writeBack();
    harvest();
    auto delivery = std::chrono::steady_clock::now();
    dispatch();
    auto end = std::chrono::steady_clock::now();
    // In seconds, and also part of lastStep_, which spans the whole step.
    lastDelivery_ = std::chrono::duration<double>(end - delivery).count();
    lastStep_ = std::chrono::duration<double>(end - begin).count();
}

void PhysicsWorld::syncTransforms() {
    syncIn();
}

// Pushes one object's pose to Bullet at once. It leaves hasChanged set and ignores scale and
// layer, so the next syncIn still picks those up.
void PhysicsWorld::syncObject(GameObject& o) {
    Transform& t = o.transform();
    for (auto& comp : o.components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) {
            btRigidBody* body = rb->body_.get();
            // Bullet places a body by its centre of mass, so the local centre is carried to world
            // space instead of using the object's origin.
            btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(rb->localCenterOfMass_)));
            // setWorldTransform leaves a kinematic body's previous pose in place, and Bullet needs
            // that to work out its velocity. For a dynamic body the other call moves the
            // interpolation pose along too, so the jump is not taken for motion.
            if (rb->isKinematic_)
                body->setWorldTransform(pose);
            else
                body->setCenterOfMassTransform(pose);
            // Without a broadphase handle the body is not in the world and has no box to update.
            if (body->getBroadphaseHandle()) bt_->world.updateSingleAabb(body);
            for (Collider* c : rb->attached_)
                if (c->object_ && c->object_->getBroadphaseHandle()) {
                    c->object_->setWorldTransform(colliderPose(*c));
                    bt_->world.updateSingleAabb(c->object_.get());
                }
        } else if (auto* c = dynamic_cast<Collider*>(comp.get());
                   c && c->world_ == this && c->object_ && !c->body_) {
            c->object_->setWorldTransform(colliderPose(*c));
            if (c->object_->getBroadphaseHandle()) bt_->world.updateSingleAabb(c->object_.get());
        }
    }
}

// Takes in layer, scale and pose changes, colliders without a body first and then bodies. Layers
// are compared on each pass, because changing one does not show in hasChanged.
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
            // The flag is cleared at the very end, not here: components on one object share a
            // Transform, and clearing it early would hide the move from those still to come.
            synced_.push_back(&t);
            Vec3 s = t.lossyScale();
            if (s != c->scale_) {
                c->scale_ = s;
                // If no shape can be made for the new scale, the old one stays in use.
                if (auto shape = c->makeShape(s)) {
                    // The object leaves the world while its shape changes, so Bullet keeps no
                    // contacts or boxes based on the old one. It is pointed at the new shape
                    // before shape_ lets go of the old.
                    bt_->world.removeCollisionObject(o);
                    o->setCollisionShape(shape.get());
                    c->shape_ = std::move(shape);
                    bt_->world.addCollisionObject(o);
                    // Adding the object again creates a new proxy, which has to be tagged afresh.
                    tagProxy(o);
                }
            }
            o->setWorldTransform(colliderPose(*c));
            // A change seen on a collider's first pass is its initial placement. One that moves
            // after having settled, and has not been marked as moved, is promoted.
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
            // The rebuild takes the place of the pose update below, and `body` is not used again
            // after it.
            rebuildBody(*rb, true);
            continue;
        }
        btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(rb->localCenterOfMass_)));
        if (rb->isKinematic_) {
            body->setWorldTransform(pose);  // Bullet derives the velocity from the motion
        } else {
            body->setCenterOfMassTransform(pose);
            // A sleeping body would not be simulated and would hang where it was put.
            body->activate(true);
        }
    }
    for (Transform* t : synced_) t->hasChanged = false;
}

// Applies drag and the spin limit, then records the speeds the bodies enter the step with.
// velocityAt reads them after the solver has already changed the live ones.
void PhysicsWorld::preStep(float dt) {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        // Kinematic and sleeping bodies are just recorded; neither is slowed here.
        if (rb->isKinematic_ || !body->isActive()) {
            rb->stepVelocity_ = fromBt(body->getLinearVelocity());
            rb->stepAngularVelocity_ = fromBt(body->getAngularVelocity());
            continue;
        }
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        // Dividing slows the body without ever reversing it, however large the drag: speed 10,
        // drag 2 and dt 0.02 give 10 / 1.04, about 9.62.
        if (rb->drag_ > 0) v /= 1 + rb->drag_ * dt;
        if (rb->angularDrag_ > 0) w /= 1 + rb->angularDrag_ * dt;
        // Scales the length and keeps the axis: a spin of 14 with a limit of 7 is halved.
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
        // Kinematic bodies follow their Transform rather than drive it, and sleeping ones have not
        // moved.
        if (rb->isKinematic_ || !body->isActive()) continue;
        btVector3 w = body->getAngularVelocity();
        // The solver may have spun the body past the limit since preStep, so it is applied again.
        if (float len = w.length(); len > rb->maxAngularVelocity_)
            body->setAngularVelocity(w * (rb->maxAngularVelocity_ / len));
        const btTransform& x = body->getWorldTransform();
        Quat r = fromBt(x.getRotation());
        Transform& t = rb->transform();
        // Undoes the centre of mass offset that syncIn added. With local centre (0,1,0), scale 2,
        // no rotation and Bullet's body at height 5, the object goes to height 3.
        t.setPositionAndRotation(fromBt(x.getOrigin()) - r * scale(rb->scale_, rb->localCenterOfMass_), r);
        // Otherwise the next syncIn would take this write for a move by the game and wake the body
        // each step.
        t.hasChanged = false;
    }
}

// The user pointer is a Collider or a Rigidbody depending on the tag, so the tag must be read
// before the cast. Returns null for a body without parts.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() == kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->parts_;
    if (parts.empty()) return nullptr;
    // parts_ must be in the same order as the compound's children. With a single part the index is
    // ignored, as it may be -1 or not refer to a part at all; an index out of range falls back to
    // the first part.
    if (parts.size() > 1 && child >= 0 && child < static_cast<int>(parts.size())) return parts[child];
    return parts[0];
}

void PhysicsWorld::harvest() {
    // Pairs are stamped with this number, so one whose stamp is older no longer touches.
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
        // One trigger is enough to make the whole pair a trigger pair, which gets no collision
        // event.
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
            // Bullet may report the two objects in either order. Storing the lower id as `a` keeps
            // the pair's sides fixed: ids 7 and 3 are stored as 3, 7 both ways.
            uint64_t key = pairKey(a->id_, b->id_);
            bool aLow = a->id_ < b->id_;
            if (trigger) {
                // An existing pair keeps its `entered` flag and gets a new stamp; dispatch uses
                // both to tell enter, stay and exit apart.
                auto [it, added] =
                    triggers_.try_emplace(key, TriggerPair{aLow ? a : b, aLow ? b : a, step_, false});
                it->second.seen = step_;
                continue;
            }
            auto [it, added] = contacts_.try_emplace(key);
            ContactPair& cp = it->second;
            if (added) {
                // The depth starts at the largest float so that the first contact point is taken
                // whatever its distance.
                cp = ContactPair{
                    aLow ? a : b, aLow ? b : a, step_, true, std::numeric_limits<float>::max(), {}, {}};
            } else if (cp.seen != step_) {
                // Reached on the first point of a later step. A second point in the same step
                // finds seen equal to step_ and leaves the pair fresh.
                cp.fresh = false;  // touching on the step before too
            }
            cp.seen = step_;
            // Of a new pair's points the deepest one, with the smallest distance, is reported.
            // Older pairs are not reported, so theirs is not tracked.
            if (cp.fresh && dist < cp.depth) {
                cp.depth = dist;
                cp.point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                Vec3 towardO0 = fromBt(p.m_normalWorldOnB);
                // Bullet's normal points from its second object to its first, so it is flipped
                // when `a` belongs to the second.
                cp.normalTowardA = cp.a == a ? towardO0 : -towardO0;
            }
        }
    }
    // A pair that parts is forgotten, and touching again makes it fresh. Trigger pairs stay until
    // dispatch, which still has to send their exits.
    std::erase_if(contacts_, [&](const auto& e) { return e.second.seen != step_; });
}

// Speed of the body's matter at a world point, from the values preStep recorded, so a collision
// reports the speed before the bounce. Spin (0,0,2) with arm (1,0,0) adds (0,2,0). Without a body
// it is zero.
Vec3 PhysicsWorld::velocityAt(const Collider& c, Vec3 point) const {
    Rigidbody* rb = c.body_;
    if (!rb || !rb->body_) return {};
    Vec3 arm = point - fromBt(rb->body_->getCenterOfMassPosition());
    return rb->stepVelocity_ + cross(rb->stepAngularVelocity_, arm);
}

// Sends the trigger events, then the exits, then the new collisions. Callbacks may remove pairs,
// so it first collects keys and copies, and looks each live pair up again before use.
void PhysicsWorld::dispatch() {
    struct Event {
        int phase;
        uint64_t key;
        // Orders by phase and then by pair key, so delivery does not depend on how the pairs are
        // stored.
        bool operator<(const Event& o) const { return phase != o.phase ? phase < o.phase : key < o.key; }
    };
    std::vector<Event> events;
    std::vector<std::pair<uint64_t, TriggerPair>> exits;
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->second.seen == step_) {
            events.push_back({it->second.entered ? kStay : kEnter, it->first});
            ++it;
        } else {
            // A pair that was never told it entered gets no exit. The others are copied out,
            // because the entry is erased before the callbacks run.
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
        // Set before the callbacks, since `it` may no longer be valid after them.
        if (e.phase == kEnter) it->second.entered = true;
        Collider* a = it->second.a;
        Collider* b = it->second.b;
        tellTrigger(e.phase, &a->gameObject(), bodyObject(a), *b);
        // The first side's callback may have removed the pair, in which case the second side is
        // not told.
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
        // A copy, because the callback for the first side may erase the entry while the second
        // still needs it.
        ContactPair cp = it->second;
        // Velocity of `a` as seen from `b`. If `a` moves at 3 towards a still `b`, A is told 3 and
        // B gets -3, just as the normal is flipped for B.
        Vec3 rel = velocityAt(*cp.a, cp.point) - velocityAt(*cp.b, cp.point);
        Collision forA{cp.b, &cp.b->gameObject(), cp.b->body_, cp.a, cp.point, cp.normalTowardA, rel};
        tellCollision(&cp.a->gameObject(), bodyObject(cp.a), forA);
        // A collider that left this world during the first callback ends the event here.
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
    // Up to 16 listeners fit on the stack, so the usual event needs no heap allocation; the vector
    // takes the rest, and they run after these.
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
    // The collider's own object hears first, then its body's. When both are the same object it is
    // told once, and a null selfBody is skipped inside eachListening.
    eachListening(self, kHookTrigger, call);
    if (selfBody != self) eachListening(selfBody, kHookTrigger, call);
}

void PhysicsWorld::tellCollision(GameObject* self, GameObject* selfBody, const Collision& c) {
    auto call = [&](Behaviour& b) { b.onCollisionEnter(c); };
    // All listeners on both objects receive the same Collision, described from this side's point
    // of view.
    eachListening(self, kHookCollision, call);
    if (selfBody != self) eachListening(selfBody, kHookCollision, call);
}

}  // namespace engine
