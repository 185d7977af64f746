#pragma once
// Base of the shapes an object can carry. A collider takes the layer of its object and joins the
// physics world while it is enabled and its object is active. It belongs to the nearest enabled
// Rigidbody on its object or above it: a solid collider on the body's own object is part of the
// body's shape; any other collider of the body (triggers, and colliders on child objects) rides
// along with the body without adding to its mass. Colliders of one body never touch each other.
// A collider without a body is static; once its transform is moved after the world has seen it,
// it is treated as moved by its transform from then on, so two colliders that never move never
// report contacts or triggers with each other.

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
  public:
    Collider();
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    Vec3 center() const { return center_; }  // in the object's local space
    void setCenter(Vec3 c);
    // Bullet's friction coefficient for contacts of this collider (a pair uses the product); a
    // body uses the lowest of its parts.
    float friction() const { return friction_; }
    void setFriction(float f);

    Rigidbody* attachedRigidbody() const { return body_; }
    bool inWorld() const { return world_ != nullptr; }
    uint32_t id() const { return id_; }  // unique for the life of the program

    static void describe(Describe<Collider>& d);

  protected:
    // The shape in the collider's own frame (centred on `center`), with the object's world scale
    // applied. Null when there is nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) = 0;
    virtual float volume(Vec3 scale) const = 0;  // weights a body's centre of mass
    virtual bool canBePartOfBody() const { return true; }
    void shapeChanged();  // call when a dimension changes

  private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec3 center_{};
    float friction_ = 0.5f;
    uint32_t id_;

    // Kept by the world while the collider is in it.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object unless part of a body's shape
    Rigidbody* body_ = nullptr;
    Vec3 scale_{1, 1, 1};
    int layer_ = 0;
    int slot_ = -1;         // index in the world's list of colliders with their own object
    bool moved_ = false;    // has been moved by its transform since the world first saw it
    bool settled_ = false;  // the world has synced it at least once
};

}  // namespace engine
