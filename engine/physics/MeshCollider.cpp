/*
 * Builds a Bullet triangle surface from vertices and index triples. setMesh replaces both lists
 * together and requests a rebuild, and makeShape then scales the vertices and drops triangles with
 * bad indices. The triangle data has to live on in mesh_, since the Bullet shape refers to it
 * without owning it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

// Defined here because the header only forward-declares btTriangleMesh, and unique_ptr needs the
// complete type to delete it.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) {
    mesh_.reset();
    const int n = static_cast<int>(vertices_.size());
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    size_t bad = 0;
    // An incomplete last triple is never read: with 7 indices, triangles start at 0 and 3, and the
    // seventh index is left over.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        mesh->addTriangle(toBt(engine::scale(vertices_[a], scale)), toBt(engine::scale(vertices_[b], scale)),
                          toBt(engine::scale(vertices_[c], scale)));
    }
    if (bad)
        log("mesh collider on " + gameObject().path() + ": " + std::to_string(bad) +
            " triangles name missing vertices and were left out");
    if (triangles_.size() % 3)
        log("mesh collider on " + gameObject().path() + ": triangle list is not whole");
    if (mesh->getNumTriangles() == 0) return nullptr;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    mesh_ = std::move(mesh);
    return shape;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.inherit<Collider>();
    d.field("vertices", &MeshCollider::vertices_).field("triangles", &MeshCollider::triangles_);
}

}  // namespace engine
