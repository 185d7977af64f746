#pragma once
// A triangle mesh for level geometry: static, or moved by its transform or a kinematic body. It
// never becomes part of a dynamic body's shape (it rides along with one instead), and it is a
// surface, not a volume: a trigger mesh notices what crosses its triangles only.

#include <vector>

#include "engine/core/DescribeFwd.h"
#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace engine {

class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;

    // Triangles as index triples into `vertices`, in the object's local space.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    static void describe(Describe<MeshCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) override;
    float volume(Vec3) const override { return 0; }
    bool canBePartOfBody() const override { return false; }

  private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::unique_ptr<btTriangleMesh> mesh_;  // the shape reads its triangles from here
};

}  // namespace engine
