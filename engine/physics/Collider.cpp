/*
 * Moves a collider in and out of the physics world as it is enabled, disabled or destroyed. world_
 * decides what a setter does: when it is null the value is just stored, otherwise shapeChanged has
 * the world rebuild the collider.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {
// Ids must stay distinct even when colliders are created on several threads, because ignored pairs
// are keyed by them.
std::atomic<uint32_t> nextColliderId{1};
}

Collider::Collider() : id_(nextColliderId++) {}

Collider::~Collider() {
    // Must happen here, while the shape and Bullet object still exist; the members are destroyed
    // after this body.
    if (world_) world_->remove(*this, true);
    // Only ignore entries are left to drop; the world may already be gone at shutdown.
    if (Engine* e = Engine::tryCurrent())
        if (auto* w = e->system<PhysicsWorld>()) w->forget(*this);
}

void Collider::onEnable() {
    if (auto* w = Physics::world()) w->add(*this);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    if (center_ == c) return;
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    f = f > 0 ? f : 0;  // NaN too
    if (friction_ == f) return;
    friction_ = f;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->rebuild(*this);
}

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_)
        .field("friction", &Collider::friction_);
}

}  // namespace engine
