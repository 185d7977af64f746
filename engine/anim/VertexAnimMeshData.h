#pragma once
// A vertex-animated mesh as loaded: per-frame positions of the file's vertices, expanded into
// render vertices (one per distinct vertex and texture coordinate pair), triangles and skins.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class VertexAnimMeshData {
  public:
    struct Frame {
        std::string name;
        std::vector<Vec3> positions;  // per file vertex
        std::vector<Vec3> normals;    // per file vertex, from the frame's own faces
    };

    std::vector<uint32_t> sourceVertex;  // render vertex -> file vertex
    std::vector<Vec2> uvs;               // per render vertex
    std::vector<uint32_t> indices;       // render vertices; front faces run clockwise
    std::vector<Frame> frames;
    std::vector<std::string> skins;

    size_t vertexCount() const { return sourceVertex.size(); }
    // Render-vertex positions for weighted frames (weights summing to 1).
    void blend(const std::vector<std::pair<int, float>>& frameWeights, std::vector<Vec3>& positions,
               std::vector<Vec3>* normals = nullptr) const;
};

}  // namespace engine
