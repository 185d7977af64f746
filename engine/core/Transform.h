/*
 * Gives an object its spatial state and its link to a parent. Local getters return stored fields,
 * while world getters go through localToWorld() and may rebuild the cache although they are const.
 * Writes end in the three local setters or setParent(), which invalidate the cache of the subtree.
 */
#pragma once
// Position, rotation and scale of an object relative to its parent, and the object's place in
// the hierarchy. World values are computed from the parent chain and cached until a change.

#include <memory>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : object_(&owner) {}
    // Children point at this address through parent_, and object_ ties it to one owner, so a copy
    // would claim a place in the hierarchy that no child list knows about.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *object_; }
    const std::shared_ptr<int>& lifeToken() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 delta, bool worldSpace = false);  // local axes unless worldSpace
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    // Inverts the matrix on each call; for many points, take worldToLocal() once and reuse it.
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }

    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const;
    Transform* child(int index) const;
    Transform* find(std::string_view relativePath) const;  // "Arm/Hand"
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;

    // Set whenever this transform or an ancestor moves; readers (physics) clear it.
    bool hasChanged = true;

  private:
    // These classes can write the fields directly, which bypasses the setters; a direct write to a
    // local value or parent_ needs markDirty() afterwards.
    friend class GameObject;
    friend class Scene;
    friend class SceneBuilder;
    void markDirty();

    GameObject* object_;
    // Null for a root. It does not own the parent: ownership runs downwards through the child
    // lists.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    // Mutable so that const getters can fill the cache. Both values are meaningful only while
    // dirty_ is false; it starts true, so the first read computes them.
    mutable Mat4 world_;
    mutable Quat worldRotation_;
    mutable bool dirty_ = true;
};

}  // namespace engine
