/*
 * Turns a radius and the object's scale into a Bullet sphere and its volume, both from the same
 * scaled radius, and reports a shape change when the radius is set to a new size.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Describe.h"
#include "engine/physics/BulletConvert.h"

namespace engine {
namespace {
float largest(Vec3 s) {
    // Signs go first, so a mirrored scale of (-3, 1, 2) gives 3 and not 2.
    s = absolute(s);
    return std::max({s.x, s.y, s.z});
}
}  // namespace

void SphereCollider::setRadius(float r) {
    r = std::fabs(r);
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) {
    return std::make_unique<btSphereShape>(radius_ * largest(scale));
}

float SphereCollider::volume(Vec3 scale) const {
    float r = radius_ * largest(scale);
    return 4.0f / 3.0f * kPi * r * r * r;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.inherit<Collider>();
    d.field("radius", &SphereCollider::radius_);
}

}  // namespace engine
