#include "engine/anim/VertexAnimMeshData.h"

namespace engine {

void VertexAnimMeshData::blend(const std::vector<std::pair<int, float>>& weights,
                               std::vector<Vec3>& positions, std::vector<Vec3>* normals) const {
    positions.assign(sourceVertex.size(), Vec3{});
    if (normals) normals->assign(sourceVertex.size(), Vec3{});
    for (auto [f, w] : weights) {
        if (f < 0 || static_cast<size_t>(f) >= frames.size() || w <= 0) continue;
        const Frame& fr = frames[f];
        for (size_t i = 0; i < sourceVertex.size(); ++i) {
            positions[i] += fr.positions[sourceVertex[i]] * w;
            if (normals) (*normals)[i] += fr.normals[sourceVertex[i]] * w;
        }
    }
    if (normals)
        for (auto& n : *normals) n = n.normalized();
}

}  // namespace engine
