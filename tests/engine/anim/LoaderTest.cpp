/*
 * Builds tiny IQM and MD2 models in memory, loads them and compares joints, vertices, clips and
 * frames with values worked out by hand. The malformed-file tests take a good file, overwrite one
 * field in its bytes and expect a null result plus an error that holds a given phrase. The
 * fixtures keep the built bytes for patching, so build() has to run before a field is changed. The
 * remaining tests cover range lists given as text and paths that name no regular file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AssetFiles.h"
#include "engine/anim/IqmLoader.h"
#include "engine/anim/Md2Loader.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace {

using animtest::Bytes;
using animtest::iqmHeaderAt;
using animtest::TinyIqm;
using animtest::TinyMd2;
using engine::Vec3;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(IqmLoader, ReadsJointsMeshAndAnimationInOurAxes) {
    TinyIqm t;
    std::string error;
    auto m = engine::IqmLoader::load(t.build(), error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->skeleton.joints.size(), 2u);
    EXPECT_EQ(m->skeleton.joints[1].name, "tip");
    EXPECT_EQ(m->skeleton.joints[1].parent, 0);
    expectNear(m->skeleton.joints[1].rest.position, {0, 1, 0});  // the file's z is our y
    ASSERT_EQ(m->vertices.size(), 3u);
    expectNear(m->vertices[1].position, {1, 0, 0});  // the file's -y (right) is our +x
    expectNear(m->vertices[2].position, {0, 2, 0});
    EXPECT_EQ(m->vertices[2].joints[0], 1);
    EXPECT_FLOAT_EQ(m->vertices[2].weights[0], 1.0f);
    EXPECT_FLOAT_EQ(m->vertices[2].uv.x, 1.0f);
    ASSERT_EQ(m->submeshes.size(), 1u);
    EXPECT_EQ(m->submeshes[0].material, "skin.png");
    EXPECT_EQ(m->submeshes[0].indexCount, 3u);

    ASSERT_EQ(m->animations.size(), 1u);
    const auto& clip = *m->animations[0];
    EXPECT_EQ(clip.name, "bend");
    // Frame 1 sits at 0.1 s, yet the clip lasts 0.2 s: two frames of 0.1 s each, which leaves a
    // loop time to go from the last frame back to the first.
    EXPECT_FLOAT_EQ(clip.length, 0.2f);
    EXPECT_EQ(clip.wrapMode, engine::AnimationClip::WrapMode::Loop);
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[1].target, "tip");
    EXPECT_EQ(clip.tracks[0].rotation.size(), 1u);  // a still channel is one key
    ASSERT_EQ(clip.tracks[1].rotation.size(), 2u);

    // Skinning with frame 1 turns the tip's vertex a quarter turn about the joint.
    engine::JointPose p;
    clip.sample(clip.tracks[1], 0.1f, false, m->skeleton.joints[1].rest, p);
    std::vector<engine::JointPose> pose{m->skeleton.joints[0].rest, p};
    std::vector<engine::Mat4> model, skin;
    m->skeleton.modelMatrices(pose, model);
    // The inverse bind matrix takes a vertex from model space into its joint's space, and the
    // model matrix brings it back with the joint posed. For a joint at rest the product is the
    // identity, so its vertices stay put.
    for (size_t i = 0; i < model.size(); ++i) skin.push_back(model[i] * m->skeleton.inverseBind[i]);
    std::vector<Vec3> out;
    m->skin(skin, out, nullptr);
    // Vertex 2 starts at (0,2,0), one unit above the tip joint at (0,1,0). The quarter turn swings
    // that offset from (0,1,0) to (1,0,0), which gives (1,1,0). Vertex 1 follows the root and
    // stays where it was.
    expectNear(out[2], {1, 1, 0}, 1e-3f);
    expectNear(out[1], {1, 0, 0}, 1e-3f);
}

TEST(IqmLoader, AnimationOnlyFileTakesJointNamesFromTheSkeleton) {
    TinyIqm mesh;
    std::string error;
    auto m = engine::IqmLoader::load(mesh.build(), error);
    ASSERT_TRUE(m) << error;
    TinyIqm anim;
    // Both flags must be cleared before build(), which lays out the file. What is left has
    // channels but no joint names, so the caller's skeleton has to supply them.
    anim.withMesh = anim.withJoints = false;
    auto a = engine::IqmLoader::load(anim.build(), error, &m->skeleton);
    ASSERT_TRUE(a) << error;
    ASSERT_EQ(a->animations.size(), 1u);
    EXPECT_EQ(a->animations[0]->tracks[1].target, "tip");

    engine::Skeleton wrong;
    // The file animates two joints, so a skeleton of three must be refused; otherwise channels
    // could end up on the wrong joints.
    wrong.joints.resize(3);
    EXPECT_FALSE(engine::IqmLoader::load(anim.build(), error, &wrong));
    EXPECT_NE(error.find("3 joints"), std::string::npos) << error;
}

struct Corruption {
    const char* name;
    std::function<void(TinyIqm&)> apply;
    const char* message;
};

TEST(IqmLoader, MalformedFilesGiveAClearError) {
    // Each entry breaks one rule. Some offsets start a section inside the file but let it run past
    // the end, others lie far beyond it. Joint records are 48 bytes with the parent at byte 4:
    // joint 0 given parent 0 fails because a parent must come before its child, and joint 1 given
    // -5 fails because -1 is the lowest value allowed. Vertex index 7 is out of range with three
    // vertices.
    const Corruption cases[] = {
        {"bad magic", [](TinyIqm& t) { t.file.b[0] = 'X'; }, "bad magic"},
        {"version", [](TinyIqm& t) { t.file.set<uint32_t>(iqmHeaderAt(animtest::kVersion), 1); }, "version"},
        {"file size beyond the data",
         [](TinyIqm& t) {
             t.file.set<uint32_t>(iqmHeaderAt(animtest::kFileSize), uint32_t(t.file.size() + 1));
         },
         "truncated"},
        {"absurd joint count",
         [](TinyIqm& t) { t.file.set<uint32_t>(iqmHeaderAt(animtest::kNumJoints), 0xFFFFFFF0u); }, "absurd"},
        {"joints past the end",
         [](TinyIqm& t) {
             t.file.set<uint32_t>(iqmHeaderAt(animtest::kOfsJoints), uint32_t(t.file.size() - 10));
         },
         "joints lie outside"},
        {"triangles at a huge offset",
         [](TinyIqm& t) { t.file.set<uint32_t>(iqmHeaderAt(animtest::kOfsTriangles), 0xFFFFFF00u); },
         "triangles lie outside"},
        {"frames overflow",
         [](TinyIqm& t) { t.file.set<uint32_t>(iqmHeaderAt(animtest::kNumFrames), 1u << 23); },
         "frames lie outside"},
        {"vertex index out of range", [](TinyIqm& t) { t.file.set<uint32_t>(t.ofsTriangles + 4, 7); },
         "vertex 7"},
        {"joint parent after itself", [](TinyIqm& t) { t.file.set<int32_t>(t.ofsJoints + 4, 0); },
         "parents must"},
        {"joint parent below -1", [](TinyIqm& t) { t.file.set<int32_t>(t.ofsJoints + 48 + 4, -5); },
         "parent -5"},
        {"blend index beyond the joints", [](TinyIqm& t) { t.file.b[t.ofsBlendIndexes] = 9; }, "joint 9"},
        {"name outside the text", [](TinyIqm& t) { t.file.set<uint32_t>(t.ofsJoints, 5000); },
         "outside the text"},
        {"vertex array past the end",
         [](TinyIqm& t) { t.file.set<uint32_t>(t.ofsVertexArrays + 16, uint32_t(t.file.size() - 4)); },
         "vertex array lie outside"},
        {"vertex array of an unknown format",
         [](TinyIqm& t) { t.file.set<uint32_t>(t.ofsVertexArrays + 8, 42); }, "bad format"},
        {"mesh past the triangles", [](TinyIqm& t) { t.file.set<uint32_t>(t.ofsMeshes + 20, 2); },
         "reaches past"},
        {"frame channels disagree",
         [](TinyIqm& t) { t.file.set<uint32_t>(iqmHeaderAt(animtest::kNumFrameChannels), 3); }, "channels"},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps one edit from spilling into the next. build() comes
        // first because it fills in the bytes and offsets that apply uses.
        TinyIqm t;
        t.build();
        c.apply(t);
        std::string error;
        EXPECT_FALSE(engine::IqmLoader::load(t.file.b, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(IqmLoader, EveryTruncationFailsCleanly) {
    TinyIqm t;
    auto full = t.build();
    // Tries the lengths from 0 to one byte short of the whole, which itself loads. Cuts inside the
    // header and cuts in later sections must both be reported as truncated.
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
        std::string error;
        EXPECT_FALSE(engine::IqmLoader::load(cut, error)) << n;
        EXPECT_NE(error.find("truncated"), std::string::npos) << n << ": " << error;
    }
}

TEST(Md2Loader, ReadsFramesTextureCoordinatesAndSkins) {
    TinyMd2 t;
    std::string error;
    auto m = engine::Md2Loader::load(t.build(), error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->vertexCount(), 3u);
    EXPECT_EQ(m->indices.size(), 3u);
    ASSERT_EQ(m->frames.size(), 2u);
    EXPECT_EQ(m->frames[1].name, "stand02");
    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0], "skin.png");
    // File axes: x forward, y left, z up.
    expectNear(m->frames[0].positions[1], {0, 0, 4});
    expectNear(m->frames[0].positions[2], {0, 4, 0});
    expectNear(m->frames[1].positions[0], {0, 2, 0});
    // MD2 stores texture coordinates in pixels, so these halves come from dividing by the skin's
    // width and height.
    EXPECT_FLOAT_EQ(m->uvs[1].x, 0.5f);
    EXPECT_FLOAT_EQ(m->uvs[2].y, 0.5f);

    std::vector<Vec3> blended;
    // Vertex 0 is at y 0 in frame 0 and at y 2 in frame 1, so the weighted sum is 0.75 * 0 + 0.25
    // * 2 = 0.5.
    m->blend({{0, 0.75f}, {1, 0.25f}}, blended);
    expectNear(blended[0], {0, 0.5f, 0});
}

TEST(Md2Loader, MalformedFilesGiveAClearError) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> apply;
        const char* message;
    };
    // The MD2 header is a row of 32-bit integers, so 4 * n is the byte offset of field n: 6 is the
    // vertex count and 10 the frame count. A triangle holds three 16-bit vertex indices and then
    // three texture coordinate indices, which puts the second vertex at byte 2 and the first
    // texture coordinate at byte 6. Index 3 is the first one past the three vertices.
    const Case cases[] = {
        {"bad magic", [](Bytes& b) { b.b[0] = 'J'; }, "bad magic"},
        {"version", [](Bytes& b) { b.set<int32_t>(4, 7); }, "version"},
        {"negative vertex count", [](Bytes& b) { b.set<int32_t>(4 * 6, -1); }, "absurd"},
        {"absurd frame count", [](Bytes& b) { b.set<int32_t>(4 * 10, 0x7FFFFFFF); }, "absurd"},
        {"frame size too small", [](Bytes& b) { b.set<int32_t>(4 * 4, 20); }, "frame size"},
        {"frames past the end", [](Bytes& b) { b.set<int32_t>(4 * 10, 3); }, "frames lie outside"},
        {"triangles at a wild offset", [](Bytes& b) { b.set<int32_t>(4 * 13, 0x7FFFFF00); },
         "triangles lie outside"},
        {"negative offset", [](Bytes& b) { b.set<int32_t>(4 * 12, -4); }, "negative offset"},
        {"vertex index out of range", [](Bytes& b) { b.set<uint16_t>(TinyMd2::kOfsTris + 2, 3); },
         "triangle 0"},
        {"texture coordinate out of range", [](Bytes& b) { b.set<uint16_t>(TinyMd2::kOfsTris + 6, 9); },
         "triangle 0"},
    };
    for (const auto& c : cases) {
        TinyMd2 t;
        t.build();
        c.apply(t.file);
        std::string error;
        EXPECT_FALSE(engine::Md2Loader::load(t.file.b, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    TinyMd2 t;
    auto full = t.build();
    for (size_t n = 0; n < full.size(); ++n) {
        std::string error;
        EXPECT_FALSE(engine::Md2Loader::load({full.begin(), full.begin() + long(n)}, error)) << n;
    }
}

TEST(Md2Loader, RangeLists) {
    std::vector<engine::Md2Loader::NamedRange> r;
    std::string error;
    // Comment lines, blank lines, tabs and trailing comments are accepted. So are a range of one
    // frame, 29 to 29, and a rate of 0.
    ASSERT_TRUE(engine::Md2Loader::parseRanges(
        "// name first last fps\n\nwalk0\t72 88 22  // walking\ndead1 29 29 0\n", r, error))
        << error;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name, "walk0");
    EXPECT_EQ(r[0].first, 72);
    EXPECT_EQ(r[0].last, 88);
    EXPECT_FLOAT_EQ(r[0].fps, 22);
    for (const char* bad :
         {"walk 1 2\n", "walk 5 2 10\n", "walk a b c\n", "walk 1 2 10 extra\n", "walk -1 2 10\n"}) {
        std::vector<engine::Md2Loader::NamedRange> out;
        EXPECT_FALSE(engine::Md2Loader::parseRanges(std::string("ok 0 1 10\n") + bad, out, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

}  // namespace

namespace {

TEST(ModelFiles, PathsThatAreNotFilesGiveAClearError) {
    struct Case {
        const char* what;
        std::string path;
        const char* message;
    };
    // Reading /dev/zero never reaches an end, so a loader has to look at the kind of file before
    // it reads. A name of 5000 letters is over the Linux limit, so the system refuses it.
    const Case cases[] = {
        {"a path longer than the system allows", "/tmp/" + std::string(5000, 'm') + ".iqm", "cannot read"},
        {"a folder", "/tmp", "is a folder"},
        {"a device that never ends", "/dev/zero", "not a regular file"},
    };
    using Loader = std::function<bool(const std::string&, std::string&)>;
    const std::pair<const char*, Loader> loaders[] = {
        {"iqm",
         [](const std::string& p, std::string& e) { return engine::IqmLoader::loadFile(p, e) != nullptr; }},
        {"md2",
         [](const std::string& p, std::string& e) { return engine::Md2Loader::loadFile(p, e) != nullptr; }},
    };
    for (const auto& c : cases)
        for (const auto& [name, load] : loaders) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            std::string error;
            EXPECT_FALSE(load(c.path, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            // exists() has to agree with the loaders: a folder or a device is there, but does not
            // count as an asset file.
            EXPECT_FALSE(engine::AssetFiles::exists(c.path));
        }
}

}  // namespace
