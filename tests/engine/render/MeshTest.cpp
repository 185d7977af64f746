// Procedural meshes and composite models.
#include <algorithm>
#include <functional>

#include "engine/render/Mesh.h"
#include "gtest/gtest.h"

using engine::Mesh;
using engine::Vec3;

// Checks each shape triangle by triangle from its winding alone, then compares the stored normals
// with it, so a wrong index order and a wrong normal show up as separate failures.
TEST(MeshTest, PrimitivesAreClosedFlatAndFaceOutwards) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        Vec3 size;  // bounds extent
        bool closed;
    };
    const Case cases[] = {
        {"box", [] { return Mesh::box(); }, {1, 1, 1}, true},
        {"sphere", [] { return Mesh::sphere(); }, {1, 1, 1}, true},
        {"cylinder", [] { return Mesh::cylinder(); }, {1, 2, 1}, true},
        {"capsule", [] { return Mesh::capsule(); }, {1, 2, 1}, true},
        {"plane", [] { return Mesh::plane(); }, {10, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_EQ(m->submeshes.size(), 1u);
        EXPECT_EQ(m->submeshes[0].indexCount, m->indices.size());
        Vec3 extent = m->boundsMax - m->boundsMin;
        // The tolerance leaves room for round shapes, whose flat facets can fall slightly short of
        // the full width.
        EXPECT_NEAR(extent.x, c.size.x, 0.02f);
        EXPECT_NEAR(extent.y, c.size.y, 0.02f);
        EXPECT_NEAR(extent.z, c.size.z, 0.02f);
        float signedVolume = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const auto &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                       &d = m->vertices[m->indices[i + 2]];
            // The cross product follows the order of the corners, so swapping two of them turns it
            // round. A triangle without area gives zero and fails the checks below as well.
            Vec3 n = engine::cross(b.position - a.position, d.position - a.position);
            Vec3 centre = (a.position + b.position + d.position) / 3;
            // Seen from the origin, a triangle's centre points outwards because the closed shapes
            // are convex and lie around the origin. The plane's centres lie within the plane
            // itself and would give a dot product of 0, so up stands in for them.
            Vec3 outward = c.closed ? centre : Vec3::up();
            EXPECT_GT(engine::dot(n, outward), 0) << "triangle " << i / 3 << " faces inwards";
            EXPECT_GT(engine::dot(n.normalized(), a.normal), 0.999f)
                << "triangle " << i / 3 << " is not flat";
            // Each triangle spans a tetrahedron with the origin, whose signed volume is a sixth of
            // this triple product. Over a closed surface they add up to the enclosed volume,
            // positive when the faces point outwards; for a unit box that is 1.
            signedVolume += engine::dot(a.position, engine::cross(b.position, d.position)) / 6;
        }
        if (c.closed) {
            EXPECT_GT(signedVolume, 0);
        }
    }
}

TEST(MeshTest, ModelPartsLandOnTheirMaterialSlots) {
    std::string error;
    auto m = Mesh::fromModelJson(R"({ "parts": [
        { "mesh": "Box", "position": [0, 1, 0], "slot": 1 },
        { "mesh": "Box", "position": [0, 3, 0], "scale": [-2, 1, 1], "slot": 1 },
        { "mesh": "Sphere", "slot": 0 } ] })",
                                 error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->submeshes.size(), 2u);
    // Submeshes follow the slot numbers, not the order of the parts: the sphere comes last in the
    // list but has slot 0. Both boxes share slot 1 and merge into one submesh.
    EXPECT_EQ(m->submeshes[0].indexCount, Mesh::sphere()->indices.size());
    EXPECT_EQ(m->submeshes[1].indexCount, 2 * Mesh::box()->indices.size());
    // The submeshes lie back to back in one index array.
    EXPECT_EQ(m->submeshes[1].firstIndex, m->submeshes[0].indexCount);
    // The upper box is centred at y = 3 and reaches half a unit further. Across, its scale of -2
    // makes it 2 wide, so it runs from -1 to 1.
    EXPECT_NEAR(m->boundsMax.y, 3.5f, 1e-4f);
    EXPECT_NEAR(m->boundsMin.x, -1.0f, 1e-4f);
    // The mirrored part still faces outwards.
    const auto& sm = m->submeshes[1];
    // Both boxes have the same number of indices and keep their list order, so the second half of
    // the submesh is the mirrored one. A negative scale on one axis reverses the winding, which
    // the loader has to turn back.
    for (uint32_t i = sm.firstIndex + sm.indexCount / 2; i < sm.firstIndex + sm.indexCount; i += 3) {
        const auto &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                   &c = m->vertices[m->indices[i + 2]];
        Vec3 n = engine::cross(b.position - a.position, c.position - a.position);
        // Taking off the part's position measures the centre from the middle of its own box; from
        // the model's origin the box's underside would seem to face inwards.
        Vec3 centre = (a.position + b.position + c.position) / 3 - Vec3{0, 3, 0};
        EXPECT_GT(engine::dot(n, centre), 0);
    }
}

// A faulty model gives a null mesh and a message that leads with the path to the faulty value,
// counting parts from 0. The expected text need only occur somewhere in the message, so cases that
// give just a path leave the wording free.
TEST(MeshTest, FaultyModelsSayWhere) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({ "parts": [] })", "/parts: expected a non-empty list"},
        {R"({ "parts": [ { "mesh": "Bx" } ] })", "/parts/0/mesh: unknown primitive \"Bx\""},
        {R"({ "parts": [ { "mesh": "Box" }, { "mesh": "Box", "scale": [1, 2] } ] })",
         "/parts/1/scale: expected [x, y, z]"},
        {R"({ "parts": [ { "mesh": "Box", "slot": -1 } ] })", "/parts/0/slot"},
        {R"({ "parts": [ { "mesh": "Box", "uv": [3, 0] } ] })", "/parts/0/uv"},
        {R"({ "parts": [ { "mesh": "Box", "uv": 3 } ] })", "/parts/0/uv"},
        {R"({ "parts": [ { "mesh": "Box", "uvOffset": [0.5] } ] })", "/parts/0/uvOffset: expected [u, v]"},
        {R"({ "parts": [ { "mesh": "Box", "texel": "red" } ] })", "/parts/0/texel: expected [u, v]"},
        {R"({ "parts": [ { "mesh": "Box", "mesh": "Bx" } ] })",
         "/parts/0/mesh: the key \"mesh\" appears twice"},
        {R"({ "parts": [ { "mesh": "Box", "scale": [1, 1e999, 1] } ] })",
         "/parts/0/scale/1: a number beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(Mesh::fromModelJson(c.text, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Parts sharing one atlas: a wall takes its band through an offset on top of its world-sized
// coordinates, a plain-coloured part sits wholly on one texel of the palette.
TEST(MeshTest, AtlasPartsShiftTheirCoordinatesOrTakeOneTexel) {
    std::string error;
    auto m = Mesh::fromModelJson(R"({ "parts": [
        { "mesh": "Box", "position": [0, 3.5, 0], "scale": [6, 7, 3], "uv": [3, 35], "uvOffset": [0, 0.75] },
        { "mesh": "Box", "slot": 1, "texel": [0.25, 0.125] } ] })",
                                 error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->submeshes.size(), 2u);
    float v0 = 1e9f, v1 = -1e9f;
    const auto& wall = m->submeshes[0];
    for (uint32_t i = wall.firstIndex; i < wall.firstIndex + wall.indexCount; ++i) {
        const auto& v = m->vertices[m->indices[i]];
        // On the roof and the floor v runs along the depth, 3 / 35 or about 0.09, and would blur
        // the range measured for the walls.
        if (std::fabs(v.normal.y) > 0.5f) continue;  // the walls, not the roof
        v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
    }
    // The wall covers 7 / 35 = 0.2 of the texture's height and ends at the offset, so it starts at
    // 0.75 - 0.2 = 0.55.
    EXPECT_NEAR(v0, 0.55f, 1e-5f) << "7 m of a 35 m band, below the offset";
    EXPECT_NEAR(v1, 0.75f, 1e-5f);
    const auto& plain = m->submeshes[1];
    // With all corners on one point the coordinates do not change across a face, so the whole part
    // samples a single spot.
    for (uint32_t i = plain.firstIndex; i < plain.firstIndex + plain.indexCount; ++i) {
        const auto& uv = m->vertices[m->indices[i]].uv;
        EXPECT_FLOAT_EQ(uv.x, 0.25f);
        EXPECT_FLOAT_EQ(uv.y, 0.125f);
    }
}

TEST(MeshTest, WorldSizedTextureCoordinatesKeepATileTheSameSizeOnAnyPart) {
    // A 6 m wide, 7 m high, 3 m deep wall block with one texture per 3 m across and 3.5 m up:
    // its long faces span two tiles across and two up, its ends one across, its top 2 x 1.
    std::string error;
    auto m = Mesh::fromModelJson(
        R"({ "parts": [ { "mesh": "Box", "position": [0, 3.5, 0], "scale": [6, 7, 3], "uv": [3, 3.5] } ] })",
        error);
    ASSERT_TRUE(m) << error;
    struct Span {
        float u = 0, v = 0;
    };
    // Picks a face by its normal, which works because the box's faces do not share vertices. If no
    // vertex matches, the spans come out hugely negative and the checks fail.
    auto spanOf = [&](engine::Vec3 normal) {
        float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
        for (auto& v : m->vertices)
            if (engine::distance(v.normal, normal) < 1e-3f) {
                u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x);
                v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
            }
        return Span{u1 - u0, v1 - v0};
    };
    struct Case {
        engine::Vec3 normal;
        float u, v;
    };
    // Across is 6 / 3 = 2 tiles on the long faces and 3 / 3 = 1 on the ends, up is 7 / 3.5 = 2. On
    // the top, v follows the depth: 3 / 3.5, about 0.86 of a tile.
    const Case cases[] = {{{0, 0, 1}, 2, 2},
                          {{0, 0, -1}, 2, 2},
                          {{1, 0, 0}, 1, 2},
                          {{-1, 0, 0}, 1, 2},
                          {{0, 1, 0}, 2, 3 / 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        Span s = spanOf(c.normal);
        EXPECT_NEAR(s.u, c.u, 1e-4f);
        EXPECT_NEAR(s.v, c.v, 1e-4f);
    }
}
