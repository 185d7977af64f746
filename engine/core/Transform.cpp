/*
 * Derives world placement from local values. The local position, rotation and scale are what is
 * stored; localToWorld() rebuilds the world matrix and rotation on demand, asking the parent
 * first. Changes travel the other way: a setter stores a local value and markDirty() invalidates
 * the whole subtree. World-space setters convert into the parent's space and then use the local
 * setters. setParent() also moves the object's owning pointer between child lists and the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

const std::shared_ptr<int>& Transform::lifeToken() const {
    return object_->lifeToken();
}

// Walks the whole subtree even where a child is already dirty, because readers clear hasChanged
// independently of the cache and it has to be set again on each move.
void Transform::markDirty() {
    dirty_ = true;
    hasChanged = true;
    for (auto& ch : object_->children_) ch->transform_.markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        // Rotation is cached apart from the matrix, so reading it needs no separation of rotation
        // from scale.
        worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return localToWorld().translation();
}

Quat Transform::rotation() const {
    localToWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = scale(s, p->localScale_);
    return s;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 d, bool worldSpace) {
    // A local offset is turned but not scaled, so a step of 2 covers 2 world units whatever the
    // scale.
    setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::euler(e);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Below a distance of 1e-6 there is no usable direction, so the rotation stays as it is.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::childCount() const {
    return static_cast<int>(object_->children_.size());
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &object_->children_[i]->transform_;
}

// An empty path yields this transform, and empty parts are skipped, so "Arm//Hand" works like
// "Arm/Hand". The first child with a matching name is taken for good: if two are called "Arm" and
// just the second has "Hand", the result is null.
Transform* Transform::find(std::string_view rel) const {
    const Transform* cur = this;
    while (!rel.empty()) {
        size_t slash = rel.find('/');
        std::string_view part = rel.substr(0, slash);
        // The npos case needs its own branch: npos + 1 wraps to 0, so the last part would be
        // looked up again below its own match.
        rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto& ch : cur->object_->children_)
            if (ch->name() == part) {
                next = &ch->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) {
        if (Scene* s = object_->scene_) {
            auto& r = s->roots();
            for (size_t i = 0; i < r.size(); ++i)
                if (r[i].get() == object_) return static_cast<int>(i);
        }
        return 0;
    }
    auto& c = parent_->object_->children_;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == object_) return static_cast<int>(i);
    return 0;
}

// The walk starts at this transform, so it counts as its own child; setParent() relies on that to
// refuse an object as its own parent.
bool Transform::isChildOf(const Transform& a) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &a) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) {
        log("setParent refused: " + object_->path() + " cannot go under its own descendant");
        return;
    }
    // World values have to be read before parent_ changes, since they are computed through it.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    std::unique_ptr<GameObject> owned;
    Scene* scene = object_->scene_;
    if (parent_) {
        auto& siblings = parent_->object_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == object_; });
        // Take ownership before erase(), which would otherwise destroy the object being moved.
        owned = std::move(*it);
        siblings.erase(it);
    } else if (scene) {
        owned = scene->release(object_);
    }
    if (!owned) {
        log("setParent refused: " + object_->path() + " is not in a scene");
        return;
    }

    parent_ = newParent;
    if (newParent) {
        object_->setSceneRecursive(newParent->object_->scene_);
        newParent->object_->children_.push_back(std::move(owned));
    } else {
        scene->adopt(std::move(owned));  // adopt() also runs the activity change
    }
    if (worldPositionStays) {
        Quat pr = parent_ ? parent_->rotation() : Quat{};
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        localRotation_ = (pr.inverse() * wr).normalized();
        // Dividing undoes the parent's scale: a world scale of 6 under a parent scale of 2 becomes
        // 3. Where the parent has 0 on an axis, the world value is kept to avoid dividing by zero.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
        markDirty();
        setPosition(wp);
    } else {
        markDirty();
    }
    object_->propagateActivity();
}

}  // namespace engine
