#include "engine/physics/BoxCollider.h"

#include "engine/core/Describe.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

void BoxCollider::setSize(Vec3 s) {
    s = absolute(s);
    if (size_ == s) return;
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) {
    Vec3 half = absolute(engine::scale(size_, scale)) * 0.5f;
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps its margin inside the box; thin boxes need a thinner one to keep their size.
    float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, std::max(thinnest * 0.2f, 1e-4f)));
    return box;
}

float BoxCollider::volume(Vec3 scale) const {
    Vec3 s = absolute(engine::scale(size_, scale));
    return s.x * s.y * s.z;
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.inherit<Collider>();
    d.field("size", &BoxCollider::size_);
}

}  // namespace engine
