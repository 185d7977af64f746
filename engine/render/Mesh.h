#pragma once
// Triangle meshes in memory: the procedural primitives (box, sphere, capsule, cylinder, plane)
// and composite models from content (content/models/NAME.model.json, parts of primitives, each
// part on a material slot). Faces do not share vertices, so every face shades flat.
//
// Winding: seen from the front, a triangle's corners run clockwise (cross(b - a, c - a) points
// out of the face).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuHandle.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Up to four joints bending a vertex, weights summing to 1.
struct SkinWeights {
    uint8_t joints[4] = {0, 0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
};

class Mesh {
  public:
    struct Submesh {
        uint32_t firstIndex = 0, indexCount = 0;  // drawn with the renderer's material of the same slot
    };

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;  // at least one once built
    // A coarser set of the same vertices' triangles, one range per submesh further on in
    // `indices`, drawn where the mesh is small on screen or in the shadow map. coarseError is how
    // far it strays from the full surface, in the mesh's own units. Empty: the mesh has none.
    std::vector<Submesh> coarseSubmeshes;
    float coarseError = 0;
    // The mesh is a body, not a sheet (a character): its back faces alone cast its shadow.
    bool solid = false;
    bool hasCoarse() const { return !submeshes.empty() && coarseSubmeshes.size() == submeshes.size(); }
    const std::vector<Submesh>& level(bool coarse) const {
        return coarse && hasCoarse() ? coarseSubmeshes : submeshes;
    }

    // A skinned mesh keeps its vertices in the bind pose and is bent on the GPU by the joint
    // palette (joint pose times inverse bind), which can change every frame without uploading
    // the vertices again. The palette is limited by what the GLES 3.0 vertex stage is sure to hold.
    static constexpr size_t kMaxGpuJoints = 80;
    std::vector<SkinWeights> skinWeights;  // per vertex, or empty
    std::vector<Mat4> skinMatrices;        // the palette
    bool gpuSkinned() const {
        return !skinWeights.empty() && skinWeights.size() == vertices.size() && !skinMatrices.empty() &&
               skinMatrices.size() <= kMaxGpuJoints;
    }

    // Procedural primitives, centred on the origin, one unit across (the usual sizes). Each call
    // builds a new mesh; find() hands out shared ones, which batch together.
    static std::shared_ptr<Mesh> box();                                      // 1 x 1 x 1
    static std::shared_ptr<Mesh> plane();                                    // 10 x 10 in x/z, facing +y
    static std::shared_ptr<Mesh> sphere(int segments = 12, int rings = 8);   // diameter 1
    static std::shared_ptr<Mesh> cylinder(int segments = 12);                // diameter 1, height 2
    static std::shared_ptr<Mesh> capsule(int segments = 12, int rings = 6);  // diameter 1, height 2
    // A primitive by name ("Box", "Plane", "Sphere", "Cylinder", "Capsule") or a content model.
    // Unknown names and faulty model files are logged once and give null.
    static std::shared_ptr<Mesh> find(const std::string& name);
    // Parse a model document; on a fault returns null and says where in `error`.
    static std::shared_ptr<Mesh> fromModelJson(const std::string& text, std::string& error);

    void addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);  // corners clockwise seen from the front
    void closeSubmesh();
    // Texture coordinates from position for the vertices from firstVertex on, one texture per
    // `metres` (across, up) on walls and (x, z) on horizontal faces.
    void projectUvs(size_t firstVertex,
                    Vec2 metres);  // the indices added since the last call become one submesh
    void append(const Mesh& part, const Mat4& transform, bool newSubmesh);
    void computeBounds();

    Vec3 boundsMin, boundsMax;  // local axis-aligned bounds
    Vec3 boundsCentre() const { return (boundsMin + boundsMax) * 0.5f; }
    float boundsRadius() const { return (boundsMax - boundsMin).length() * 0.5f; }
    size_t triangleCount() const { return indices.size() / 3; }

    // Positions or normals changed in place (a pose blended on the CPU, the same vertex count and
    // triangles): the backend uploads the vertices again at the next draw and keeps the rest.
    void verticesChanged() { ++vertexVersion_; }
    uint32_t vertexVersion() const { return vertexVersion_; }

    // For the graphics backend only.
    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }

  private:
    mutable std::unique_ptr<GpuHandle> gpu_;
    uint32_t vertexVersion_ = 0;
};

}  // namespace engine
