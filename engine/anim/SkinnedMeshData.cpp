#include "engine/anim/SkinnedMeshData.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {

// The joint that moves a vertex most.
uint8_t leadingJoint(const SkinnedMeshData::Vertex& v) {
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (v.weights[k] > v.weights[best]) best = k;
    return v.joints[best];
}

// Of a mesh's triangles, this share is aimed at; each group stops earlier where going further
// would move the surface more than kMaxError of the model's size.
constexpr float kKeep = 0.3f;
constexpr float kMaxError = 0.02f;
// A coarse set that keeps more than this share of the triangles is not worth its indices.
constexpr float kWorthwhile = 0.8f;

}  // namespace

void SkinnedMeshData::buildCoarse() {
    coarseIndices.clear();
    coarseSubmeshes.clear();
    coarseError = 0;
    if (vertices.empty() || indices.size() < 3) return;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return;
    for (auto& sub : submeshes)
        if (sub.firstIndex > indices.size() || sub.indexCount > indices.size() - sub.firstIndex) return;
    std::vector<float> positions;
    positions.reserve(vertices.size() * 3);
    Vec3 lo = vertices[0].position, hi = lo;
    for (auto& v : vertices) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    float worst = 0;  // relative to the model's size, as the simplifier reports it
    std::vector<uint32_t> out;
    for (auto& sub : submeshes) {
        Submesh coarse = sub;
        coarse.firstIndex = static_cast<uint32_t>(coarseIndices.size());
        // Each joint's own triangles are simplified alone, their borders held, so they keep
        // meeting the triangles that span joints, which stay as they are.
        std::map<int, std::vector<uint32_t>> groups;
        for (uint32_t t = 0; t + 2 < sub.indexCount; t += 3) {
            const uint32_t* tri = &indices[sub.firstIndex + t];
            uint8_t j = leadingJoint(vertices[tri[0]]);
            bool one = leadingJoint(vertices[tri[1]]) == j && leadingJoint(vertices[tri[2]]) == j;
            auto& g = groups[one ? j : -1];
            g.insert(g.end(), tri, tri + 3);
        }
        for (auto& [joint, tris] : groups) {
            if (joint < 0) {
                coarseIndices.insert(coarseIndices.end(), tris.begin(), tris.end());
                continue;
            }
            out.resize(tris.size());
            float error = 0;
            auto target = static_cast<size_t>(static_cast<float>(tris.size()) * kKeep) / 3 * 3;
            size_t n =
                meshopt_simplify(out.data(), tris.data(), tris.size(), positions.data(), vertices.size(),
                                 sizeof(float) * 3, target, kMaxError, meshopt_SimplifyLockBorder, &error);
            worst = std::max(worst, error);
            coarseIndices.insert(coarseIndices.end(), out.begin(), out.begin() + static_cast<long>(n));
        }
        coarse.indexCount = static_cast<uint32_t>(coarseIndices.size()) - coarse.firstIndex;
        coarseSubmeshes.push_back(coarse);
    }
    if (static_cast<float>(coarseIndices.size()) > kWorthwhile * static_cast<float>(indices.size())) {
        coarseIndices.clear();
        coarseSubmeshes.clear();
        return;
    }
    for (auto& c : coarseSubmeshes) {
        uint32_t* range = coarseIndices.data() + c.firstIndex;
        meshopt_optimizeVertexCache(range, range, c.indexCount, vertices.size());
    }
    Vec3 size = hi - lo;
    coarseError = worst * std::max({size.x, size.y, size.z});
}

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
