#pragma once
// A body moved by the physics world: gravity, forces, contacts. Its shape is made of the solid
// colliders on its own object; colliders on child objects and triggers ride along with it. A
// kinematic body is moved by its transform (the world works out its velocity from the motion)
// and pushes dynamic bodies without being pushed.
//
// Forces and torques are applied by the next physics step; Impulse and VelocityChange change
// the velocity at once. Velocities are world space; angular ones in radians per second.

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, continuous: applied over the next step
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Bits of Rigidbody::constraints.
enum RigidbodyConstraint : int {
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Behaviour {
  public:
    Rigidbody();
    ~Rigidbody() override;

    void onEnable() override;
    void onDisable() override;

    float mass() const { return mass_; }
    void setMass(float kg);  // at least 1e-6
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int bits);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool on);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = radiansPerSecond; }

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;
    bool isSleeping() const;
    void wakeUp();

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // in the body's own axes
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    static void describe(Describe<Rigidbody>& d);

  private:
    friend class PhysicsWorld;
    bool dynamicInWorld() const;
    Vec3 worldInertia(Vec3 angularAcceleration) const;  // torque that gives this acceleration

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    float maxAngularVelocity_ = 7;
    Vec3 velocity_{};  // held while the body is out of the world
    Vec3 angularVelocity_{};

    // Kept by the world while the body is in it.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> ownShape_;  // compound or empty; a lone part lends its own
    std::vector<Collider*> parts_;                // solid colliders on this object: the body's shape
    std::vector<Collider*> attached_;             // every collider that belongs to this body
    Vec3 localCenterOfMass_{};                    // object space, unscaled
    Vec3 scale_{1, 1, 1};
    int layer_ = 0;
    int slot_ = -1;
    Vec3 stepVelocity_{};  // at the start of the last step, for impact speeds
    Vec3 stepAngularVelocity_{};
};

}  // namespace engine
