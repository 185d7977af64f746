// Which pairs of a PhysicsWorld meet (layers, ignored pairs, statics, triggers) and which
// objects a query sees.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Works out what a Bullet object stands for from its user index. A collider with its own object
// fills in collider, and also body when it rides along with one. A body's object sets only body,
// and is inert while it has no parts.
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

// The key orders the two ids, so (a, b) and (b, a) find the same entry.
bool PhysicsWorld::pairIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(pairKey(a.id_, b.id_)) != 0;
}

bool PhysicsWorld::allowPair(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = sideOf(a), sb = sideOf(b);
    if (sa.inert || sb.inert) return false;
    if (sa.isStatic && sb.isStatic) return false;
    // Two colliders without a body both have null here, so the null test keeps them from counting
    // as parts of one body.
    if (sa.body && sa.body == sb.body) return false;
    // One lookup is enough because ignoreLayerCollision keeps the table symmetric.
    if ((layerIgnore_[sa.layer] >> sb.layer) & 1u) return false;
    if (ignoredPairs_.empty()) return true;
    // A body stands for all its parts: the pair is dropped only when every part pair is
    // ignored; otherwise the ignored part pairs are skipped when contacts are read.
    Collider* const* pa = sa.collider ? &sa.collider : sa.body->parts_.data();
    size_t na = sa.collider ? 1 : sa.body->parts_.size();
    Collider* const* pb = sb.collider ? &sb.collider : sb.body->parts_.data();
    size_t nb = sb.collider ? 1 : sb.body->parts_.size();
    // For a body with parts A and B against C, ignoring only A and C still lets the pair through
    // for B; ignoring both drops it.
    for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j)
            if (!pairIgnored(*pa[i], *pb[j])) return true;
    return false;
}

bool PhysicsWorld::queryAccepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers,
                                const Collider* ignore) const {
    Side s = sideOf(o);
    if (s.inert || !mask.contains(s.layer)) return false;
    // Ignoring a collider also hides everything else on its body. The null test matters: without
    // it, ignoring a bodiless collider would hide every other bodiless one.
    if (ignore && (s.collider == ignore || (ignore->body_ && s.body == ignore->body_))) return false;
    return !(s.collider && s.collider->isTrigger_ && triggers == QueryTriggers::Ignore);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t key = pairKey(a.id_, b.id_);
    // insert and erase both report whether the set changed, so repeating a request refreshes
    // nothing.
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) != 0;
    if (!changed) return;
    for (Collider* c : {&a, &b}) {
        if (c->world_ != this) continue;
        // A collider merged into a body's shape has no object of its own, so the body's object is
        // refreshed in its place.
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
    // Out-of-range layers are moved to the nearest end, not rejected: 40 acts as 31 and -1 as 0.
    la = std::clamp(la, 0, 31);
    lb = std::clamp(lb, 0, 31);
    if (isIgnoringLayerCollision(la, lb) == ignore) return;
    if (ignore) {
        // Both rows are written: layers 3 and 5 set bit 5 of row 3 and bit 3 of row 5.
        layerIgnore_[la] |= 1u << lb;
        layerIgnore_[lb] |= 1u << la;
    } else {
        layerIgnore_[la] &= ~(1u << lb);
        layerIgnore_[lb] &= ~(1u << la);
    }
    // Only objects on one of the two layers can get a different answer, so the rest are left
    // alone.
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

}  // namespace engine
