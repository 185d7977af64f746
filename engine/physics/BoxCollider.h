/*
 * A box collider kept as full edge lengths, made non-negative by setSize, which rebuilds the shape
 * only when the size really changes.
 */
#pragma once

#include "engine/core/DescribeFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    static void describe(Describe<BoxCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

  private:
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
