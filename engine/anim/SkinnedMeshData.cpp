#include "engine/anim/SkinnedMeshData.h"

namespace engine {

void SkinnedMeshData::skin(const std::vector<Mat4>& mats, std::vector<Vec3>& positions,
                           std::vector<Vec3>* normals) const {
    positions.resize(vertices.size());
    if (normals) normals->resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        Vec3 p{}, n{};
        for (int k = 0; k < 4; ++k) {
            float w = v.weights[k];
            if (w <= 0 || v.joints[k] >= mats.size()) continue;
            const Mat4& m = mats[v.joints[k]];
            p += m.transformPoint(v.position) * w;
            if (normals) n += m.transformVector(v.normal) * w;
        }
        positions[i] = p;
        if (normals) (*normals)[i] = n.normalized();
    }
}

}  // namespace engine
