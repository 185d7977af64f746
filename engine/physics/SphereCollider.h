#pragma once

#include "engine/core/DescribeFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

// Scaled by the largest of the object's scale axes, so it stays a sphere.
class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);

    static void describe(Describe<SphereCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
