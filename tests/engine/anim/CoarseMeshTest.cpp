// The coarse triangles a skinned model gets at load: fewer, on the same vertices, with no gap
// where the joints meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/anim/SkinnedMeshData.h"

namespace {

using engine::SkinnedMeshData;
using engine::Vec3;

// A flat sheet of n x n squares in x/z, two submeshes (the near and far halves); vertices left
// of x = split follow joint 0, the rest joint 1.
SkinnedMeshData sheet(int n, float split) {
    SkinnedMeshData d;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            SkinnedMeshData::Vertex v;
            v.position = {static_cast<float>(x), 0, static_cast<float>(z)};
            v.normal = {0, 1, 0};
            v.joints[0] = v.position.x < split ? 0 : 1;
            d.vertices.push_back(v);
        }
    auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int half = 0; half < 2; ++half) {
        SkinnedMeshData::Submesh s;
        s.firstIndex = static_cast<uint32_t>(d.indices.size());
        for (int z = half * n / 2; z < (half + 1) * n / 2; ++z)
            for (int x = 0; x < n; ++x)
                d.indices.insert(d.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                                   at(x + 1, z + 1), at(x + 1, z)});
        s.indexCount = static_cast<uint32_t>(d.indices.size()) - s.firstIndex;
        d.submeshes.push_back(s);
    }
    return d;
}

float area(const SkinnedMeshData& d, const std::vector<uint32_t>& idx, uint32_t first, uint32_t count) {
    float a = 0;
    for (uint32_t t = first; t + 2 < first + count; t += 3) {
        Vec3 p = d.vertices[idx[t]].position, q = d.vertices[idx[t + 1]].position,
             r = d.vertices[idx[t + 2]].position;
        a += 0.5f * cross(q - p, r - p).length();
    }
    return a;
}

using Triangle = std::tuple<uint32_t, uint32_t, uint32_t>;
// The same triangle whichever corner it is written from.
Triangle canonical(uint32_t a, uint32_t b, uint32_t c) {
    while (a > b || a > c) std::tie(a, b, c) = std::make_tuple(b, c, a);
    return {a, b, c};
}

TEST(CoarseMesh, FewerTrianglesCoverTheSameSurfaceAndKeepThoseSpanningJoints) {
    SkinnedMeshData d = sheet(16, 7.5f);
    d.buildCoarse();
    ASSERT_EQ(d.coarseSubmeshes.size(), d.submeshes.size());
    EXPECT_LT(d.coarseIndices.size(), d.indices.size() / 2);
    for (uint32_t i : d.coarseIndices)
        ASSERT_LT(i, d.vertices.size()) << "the coarse set draws the same vertices";

    std::set<Triangle> coarse;
    for (size_t t = 0; t + 2 < d.coarseIndices.size(); t += 3)
        coarse.insert(canonical(d.coarseIndices[t], d.coarseIndices[t + 1], d.coarseIndices[t + 2]));
    for (size_t s = 0; s < d.submeshes.size(); ++s) {
        SCOPED_TRACE(s);
        const auto& full = d.submeshes[s];
        const auto& c = d.coarseSubmeshes[s];
        ASSERT_LE(c.firstIndex + c.indexCount, d.coarseIndices.size());
        // A flat sheet loses nothing and gains no overlap: any hole or gap at a border shows here.
        EXPECT_NEAR(area(d, d.coarseIndices, c.firstIndex, c.indexCount),
                    area(d, d.indices, full.firstIndex, full.indexCount), 1e-3f);
        for (uint32_t t = full.firstIndex; t < full.firstIndex + full.indexCount; t += 3) {
            const uint32_t* tri = &d.indices[t];
            auto joint = [&](int k) { return d.vertices[tri[k]].joints[0]; };
            if (joint(0) != joint(1) || joint(0) != joint(2)) {
                EXPECT_TRUE(coarse.count(canonical(tri[0], tri[1], tri[2])))
                    << "a triangle across joints was changed";
            }
        }
    }
    // Triangles meet edge to edge: an edge with one triangle lies on the sheet's outer rim. A
    // corner moved along a seam leaves an edge open inside (a gap once the joints bend apart).
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < d.coarseIndices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = d.coarseIndices[t + k], b = d.coarseIndices[t + (k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    auto onRim = [&](uint32_t a, uint32_t b) {
        Vec3 p = d.vertices[a].position, q = d.vertices[b].position;
        return (p.x == q.x && (p.x == 0 || p.x == 16)) || (p.z == q.z && (p.z == 0 || p.z == 16));
    };
    for (auto& [e, n] : edges)
        EXPECT_TRUE(n == 2 || onRim(e.first, e.second))
            << "edge " << e.first << "-" << e.second << " has " << n;
}

// What cannot be simplified, or not by enough, gets no coarse set, and bad data never reaches
// the simplifier.
TEST(CoarseMesh, NothingCoarseWhereItWouldNotPayOrTheDataIsBroken) {
    struct Case {
        const char* name;
        void (*spoil)(SkinnedMeshData&);
    };
    const Case cases[] = {
        {"every triangle spans the joints",
         [](SkinnedMeshData& d) {
             for (size_t i = 0; i < d.vertices.size(); ++i)
                 d.vertices[i].joints[0] = static_cast<uint8_t>(i % 2);
         }},
        {"one square", [](SkinnedMeshData& d) { d = sheet(1, 5); }},
        {"an index past the vertices",
         [](SkinnedMeshData& d) { d.indices[7] = static_cast<uint32_t>(d.vertices.size()); }},
        {"a submesh past the indices", [](SkinnedMeshData& d) { d.submeshes.back().indexCount += 3; }},
        {"no triangles",
         [](SkinnedMeshData& d) {
             d.indices.clear();
             d.submeshes.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedMeshData d = sheet(16, 7.5f);
        c.spoil(d);
        d.buildCoarse();
        EXPECT_TRUE(d.coarseSubmeshes.empty());
        EXPECT_TRUE(d.coarseIndices.empty());
    }
}

}  // namespace
