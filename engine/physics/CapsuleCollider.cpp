/*
 * Turns a radius, a full height and a long axis into a Bullet capsule under the object's scale.
 * The setters tidy their input and call shapeChanged only when the stored value differs. makeShape
 * and volume both take their dimensions from scaledRadius and scaledHeight, so the mass weighting
 * matches the shape that collides.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Describe.h"
#include "engine/physics/BulletConvert.h"

namespace engine {
namespace {
float axisOf(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 2 ? v.z : v.y;
}
}  // namespace

void CapsuleCollider::setRadius(float r) {
    r = std::fabs(r);
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    h = std::fabs(h);
    if (height_ == h) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    shapeChanged();
}

float CapsuleCollider::scaledRadius(Vec3 scale) const {
    Vec3 s = absolute(scale);
    int axis = std::clamp(direction_, 0, 2);
    float a = axis == 0 ? s.y : s.x;
    float b = axis == 2 ? s.y : s.z;
    return radius_ * std::max(a, b);
}

float CapsuleCollider::scaledHeight(Vec3 scale) const {
    // Never shorter than its two caps: a short capsule is a sphere.
    return std::max(height_ * std::fabs(axisOf(scale, std::clamp(direction_, 0, 2))),
                    2 * scaledRadius(scale));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) {
    float r = scaledRadius(scale);
    // Bullet wants the distance between the cap centres, not the full length: height 2 with radius
    // 0.5 leaves 1, and a capsule reduced to a sphere leaves 0.
    float cylinder = scaledHeight(scale) - 2 * r;
    switch (std::clamp(direction_, 0, 2)) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::volume(Vec3 scale) const {
    float r = scaledRadius(scale);
    float cylinder = scaledHeight(scale) - 2 * r;
    return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherit<Collider>();
    d.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
