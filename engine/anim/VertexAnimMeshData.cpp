#include "engine/anim/VertexAnimMeshData.h"

#include <algorithm>

namespace engine {

void VertexAnimMeshData::blend(const std::vector<std::pair<int, float>>& weights,
                               std::vector<Vec3>& positions, std::vector<Vec3>* normals) const {
    // Blended once per file vertex and then spread over the render vertices made from it: a
    // vertex on a texture seam is several render vertices, and a pose is blended every frame.
    size_t fileVertices = frames.empty() ? 0 : frames.front().positions.size();
    thread_local std::vector<Vec3> p, n;
    p.assign(fileVertices, Vec3{});
    if (normals) n.assign(fileVertices, Vec3{});
    for (auto [f, w] : weights) {
        if (f < 0 || static_cast<size_t>(f) >= frames.size() || w <= 0) continue;
        const Frame& fr = frames[f];
        size_t count = std::min(fileVertices, fr.positions.size());
        for (size_t i = 0; i < count; ++i) p[i] += fr.positions[i] * w;
        if (normals)
            for (size_t i = 0; i < count && i < fr.normals.size(); ++i) n[i] += fr.normals[i] * w;
    }
    if (normals)
        for (auto& v : n) v = v.normalized();
    positions.resize(sourceVertex.size());
    if (normals) normals->resize(sourceVertex.size());
    for (size_t i = 0; i < sourceVertex.size(); ++i) {
        uint32_t s = sourceVertex[i];
        bool known = s < fileVertices;
        positions[i] = known ? p[s] : Vec3{};
        if (normals) (*normals)[i] = known ? n[s] : Vec3{};
    }
}

}  // namespace engine
