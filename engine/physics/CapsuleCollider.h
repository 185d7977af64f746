#pragma once

#include "engine/core/DescribeFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

// `height` is the full length, caps included; `direction` is the long axis: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    static void describe(Describe<CapsuleCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

  private:
    float scaledRadius(Vec3 scale) const;
    float scaledHeight(Vec3 scale) const;

    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
