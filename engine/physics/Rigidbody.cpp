/*
 * Passes a component's settings, forces and velocities on to a Bullet body that it holds while the
 * physics world simulates it. Enabling adds the object to the world and disabling takes it out. In
 * between, a setter that changes how the body is built stores the value and has the world
 * configure the body again. Forces, torques and velocity writes reach Bullet when the body exists
 * and is not kinematic, and they wake it. The two velocities are stored here as well, so they can
 * be set and read while there is no body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Describe.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A set world_ means the world still refers to this object, so it must let go before the
    // members are destroyed. The extra true sets this removal apart from the one in onDisable().
    if (world_) world_->remove(*this, true);
}

void Rigidbody::onEnable() {
    if (auto* w = Physics::world()) w->add(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}

void Rigidbody::setMass(float kg) {
    // Clamped before the comparison below, so setMass(0) stores 1e-6, keeps the inverse mass
    // finite, and a repeated call configures nothing.
    kg = std::max(kg, 1e-6f);
    if (mass_ == kg) return;
    mass_ = kg;
    if (world_) world_->configure(*this);
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_) world_->configure(*this);
}

void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (world_) world_->configure(*this);
}

void Rigidbody::setConstraints(int bits) {
    if (constraints_ == bits) return;
    constraints_ = bits;
    if (world_) world_->configure(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
    // The position bits stay as they are: constraints 1 (position x) becomes 57 when on and 1
    // again when off. Switching off also clears rotation axes that were frozen one by one.
    setConstraints(on ? constraints_ | kFreezeRotation : constraints_ & ~kFreezeRotation);
}

bool Rigidbody::dynamicInWorld() const {
    return body_ && !isKinematic_;
}

Vec3 Rigidbody::velocity() const {
    // Bullet changes the velocity as it steps, so its value wins over the stored one while a body
    // exists.
    return body_ ? fromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // Stored before the test, so a velocity set while the body is out of the world is kept.
    velocity_ = v;
    if (!dynamicInWorld()) return;
    // The product is taken per axis, so a factor of 0 removes that axis: (3, 4, 5) with factor (1,
    // 0, 1) sets (3, 0, 5).
    body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? fromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (!dynamicInWorld()) return;
    body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
    body_->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (body_) return fromBt(body_->getCenterOfMassPosition());
    return transform().transformPoint(localCenterOfMass_);
}

bool Rigidbody::isSleeping() const {
    return body_ && !body_->isActive();
}

void Rigidbody::wakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!dynamicInWorld()) return;
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again when it steps: 10 m/s² on 2 kg is applied as 20 N
            // and gives 10 m/s² back.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) {
    addForce(transform().rotation() * force, mode);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (!dynamicInWorld()) return;
    btVector3 f = toBt(force);
    // Bullet expects the point relative to the centre of mass, in world axes. A force (0, 10, 0)
    // with an arm of (1, 0, 0) gives the torque (0, 0, 10).
    btVector3 arm = toBt(position) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            // The mass cancels for the straight motion; the spin that the arm adds still depends
            // on the body's inertia.
            body_->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, arm);
            break;
    }
    body_->activate(true);
}

// Needs a body; addTorque() has checked for one before it calls this.
Vec3 Rigidbody::worldInertia(Vec3 angularAcceleration) const {
    // I = R diag(1 / invI) R^T, applied without forming the matrix.
    const btMatrix3x3& r = body_->getWorldTransform().getBasis();
    btVector3 local = r.transpose() * toBt(angularAcceleration);
    btVector3 inv = body_->getInvInertiaDiagLocal();
    // An inverse of 0 marks an axis that cannot turn, so it gets no torque instead of a division
    // by zero. With an inverse of 0.5, an acceleration of 3 needs a torque of 6.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    return fromBt(r * local);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (!dynamicInWorld()) return;
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(toBt(torque));
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(toBt(worldInertia(torque)));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            body_->applyTorqueImpulse(toBt(worldInertia(torque)));
            break;
    }
    body_->activate(true);
}

void Rigidbody::addRelativeTorque(Vec3 torque, ForceMode mode) {
    addTorque(transform().rotation() * torque, mode);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
}

}  // namespace engine
