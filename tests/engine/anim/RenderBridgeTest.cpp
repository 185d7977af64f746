/*
 * Checks that the mesh a MeshRenderer holds takes on the pose of a model component. Most tests
 * build a tiny model file in memory, load it, hand the data to a SkinnedModel or VertexAnimModel,
 * add a SkinnedMeshRenderer and step the harness. The vertices are then read back through
 * MeshRenderer::meshData(), so at least one step has to run between a change of pose and the
 * check. The remaining tests cover what shows when the model file is absent and how textures are
 * found by name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animation.h"
#include "engine/anim/AssetFiles.h"
#include "engine/anim/IqmLoader.h"
#include "engine/anim/Md2Loader.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace {

class RenderBridge : public animtest::AnimTest {};

TEST_F(RenderBridge, TheRenderersMeshFollowsTheSkinnedPose) {
    std::string error;
    animtest::TinyIqm t;
    std::shared_ptr<const engine::SkinnedMeshData> data = engine::IqmLoader::load(t.build(), error);
    ASSERT_TRUE(data) << error;
    auto* o = engine::GameObject::create("Robot");
    o->addComponent<engine::SkinnedModel>()->setData(data);
    auto* anim = o->addComponent<engine::Animation>();
    anim->setClips({data->animations[0]});
    // No MeshRenderer is added by hand here, yet one is fetched below: this component has to bring
    // it along.
    o->addComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(anim->play("bend"));
    // Ten steps of 0.01 s make 0.1 s of playback; the looser 1e-3 tolerances below leave room for
    // the summed time and the joint arithmetic.
    h.step(10, 0.01);  // frame 1 of the bend
    auto* mr = o->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    const auto& mesh = *mr->meshData();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.submeshes.size(), 1u);
    EXPECT_NEAR(mesh.vertices[2].position.x, 1, 1e-3);
    EXPECT_NEAR(mesh.vertices[2].position.y, 1, 1e-3);
    // The bounds have to be worked out from the posed vertices too, not just carried along from
    // the loaded data.
    EXPECT_NEAR(mesh.boundsMax.x, 1, 1e-3);
}

TEST_F(RenderBridge, WhenNothingDrawsThePoseMovesButTheVerticesStay) {
    // This system is what sets the test apart from the one above, whose body adds none and sees
    // the vertices move. It must be there before the steps run.
    h.engine().addSystem<engine::RenderSystem>();  // headless: no backend
    std::string error;
    animtest::TinyIqm t;
    std::shared_ptr<const engine::SkinnedMeshData> data = engine::IqmLoader::load(t.build(), error);
    ASSERT_TRUE(data) << error;
    auto* o = engine::GameObject::create("Robot");
    auto* model = o->addComponent<engine::SkinnedModel>();
    model->setData(data);
    auto* anim = o->addComponent<engine::Animation>();
    anim->setClips({data->animations[0]});
    o->addComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(anim->play("bend"));
    h.step(10, 0.01);
    auto* mr = o->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    // The expected position comes straight from the loaded data. An untouched vertex has no
    // arithmetic behind it, hence the tighter 1e-5.
    const auto& bind = data->vertices[2].position;
    EXPECT_NEAR(mr->meshData()->vertices[2].position.x, bind.x, 1e-5);
    EXPECT_NEAR(mr->meshData()->vertices[2].position.y, bind.y, 1e-5);
    // The pose itself went on: the bent joint carries vertex 2 to (1, 1).
    std::vector<engine::Vec3> posed;
    // Skins by hand with the model's current matrices, which shows that the animation kept running
    // although the drawn mesh stood still. Only positions are wanted, so the last output is null.
    data->skin(model->skinMatrices(), posed, nullptr);
    ASSERT_EQ(posed.size(), 3u);
    EXPECT_NEAR(posed[2].x, 1, 1e-3);
    EXPECT_NEAR(posed[2].y, 1, 1e-3);
}

TEST_F(RenderBridge, VertexAnimatedBodiesShowTheirBlendedFrames) {
    std::string error;
    animtest::TinyMd2 t;
    std::shared_ptr<const engine::VertexAnimMeshData> data = engine::Md2Loader::load(t.build(), error);
    ASSERT_TRUE(data) << error;
    auto* o = engine::GameObject::create("Person");
    auto* vm = o->addComponent<engine::VertexAnimModel>();
    vm->setData(data);
    // Each pair is a frame and its weight. All the weight on frame 1 means no blending, so vertex
    // 0 must sit exactly where that frame puts it, at y = 2; no Animation component is involved.
    vm->setFrameWeights({{1, 1.0f}});
    o->addComponent<engine::SkinnedMeshRenderer>();
    h.step(1);
    auto* mr = o->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    EXPECT_NEAR(mr->meshData()->vertices[0].position.y, 2, 1e-4);
}

// A person's body is drawn on a pivot below the object that animates it (gesture clips turn the
// pivot); a carried person parented under the robot still shows its own body, not the robot's.
TEST_F(RenderBridge, APivotShowsTheNearestModelAboveIt) {
    std::string error;
    animtest::TinyMd2 md2;
    std::shared_ptr<const engine::VertexAnimMeshData> body = engine::Md2Loader::load(md2.build(), error);
    ASSERT_TRUE(body) << error;
    animtest::TinyIqm iqm;
    std::shared_ptr<const engine::SkinnedMeshData> mech = engine::IqmLoader::load(iqm.build(), error);
    ASSERT_TRUE(mech) << error;

    // The chain is Robot > Person > Body. Robot and Person each carry a model and Body carries
    // none, so its renderer has to look upwards and stop at Person, before it reaches Robot.
    auto* robot = engine::GameObject::create("Robot");
    robot->addComponent<engine::SkinnedModel>()->setData(mech);
    robot->addComponent<engine::SkinnedMeshRenderer>();
    auto* person = engine::GameObject::create("Person", &robot->transform());
    auto* vm = person->addComponent<engine::VertexAnimModel>();
    vm->setData(body);
    vm->setFrameWeights({{1, 1.0f}});
    auto* pivot = engine::GameObject::create("Body", &person->transform());
    pivot->addComponent<engine::SkinnedMeshRenderer>();
    h.step(1);

    auto* mr = pivot->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    // The vertex count tells whose model was picked before any position is compared.
    ASSERT_EQ(mr->meshData()->vertices.size(), body->vertexCount());
    EXPECT_NEAR(mr->meshData()->vertices[0].position.y, 2, 1e-4);  // the person's frame 1
    // Moving the weight to frame 0 takes vertex 0 from y = 2 to y = 0, so the pivot must keep
    // following the person's model after the first step rather than hold a copy of it.
    vm->setFrameWeights({{0, 1.0f}});
    h.step(1);
    EXPECT_NEAR(mr->meshData()->vertices[0].position.y, 0, 1e-4);
    // The search must not disturb the robot either: its own renderer still shows the mech's
    // vertices.
    auto* robotMesh = robot->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(robotMesh && robotMesh->meshData());
    EXPECT_EQ(robotMesh->meshData()->vertices.size(), mech->vertices.size());
}

// Without the fetched art a renderer keeps the stand-in mesh its content names.
TEST_F(RenderBridge, WithoutItsModelTheRendererKeepsItsStandIn) {
    auto* o = engine::GameObject::create("Person");
    // Only the path is set and no data is handed over, so the component is left with a model it
    // cannot find.
    o->addComponent<engine::VertexAnimModel>()->model = "assets/models/people/absent.md2";
    auto* mr = o->addComponent<engine::MeshRenderer>();
    mr->setMeshName("Capsule");
    o->addComponent<engine::SkinnedMeshRenderer>();
    // Two steps give the skinned renderer frames in which it could wrongly replace or drop the
    // mesh.
    h.step(2);
    ASSERT_TRUE(mr->meshData());
    // Triangle counts are compared rather than pointers, so a copy of the named mesh would pass as
    // well.
    EXPECT_EQ(mr->meshData()->triangleCount(), engine::Mesh::find("Capsule")->triangleCount());
}

// Materials name fetched textures by generic names, found where the fetcher keeps them.
TEST_F(RenderBridge, MaterialsFindFetchedTexturesByTheirGenericNames) {
    engine::registerAnimRenderTypes();
    std::string cache = testing_support::makeTempDir("sw-test-cache");
    engine::AssetFiles::setCacheDir(cache);
    // The manifest maps the generic name to a path relative to the cache directory, which is why
    // the picture is written to cache + "/pkg/deep/plate.png" below.
    content.write("anim/assets.json", R"({ "files": { "assets/skins/plate.png": "pkg/deep/plate.png" } })");
    std::filesystem::create_directories(cache + "/pkg/deep");
    std::string error;
    // A 3 x 2 picture needs 3 * 2 * 4 = 24 bytes at four per pixel. The width of 3 is checked
    // later to show that this very file was read.
    ASSERT_TRUE(engine::PngWriter::write(cache + "/pkg/deep/plate.png", 3, 2,
                                         std::vector<uint8_t>(3 * 2 * 4, 200), error))
        << error;
    auto fetched = engine::Texture::load("assets/skins/plate.png");
    auto missing = engine::Texture::load("assets/skins/absent.png");
    // The cache directory is shared by the whole process, so it is reset before the checks: a
    // failing ASSERT returns at once and would otherwise leave later tests pointing at a deleted
    // directory.
    engine::AssetFiles::setCacheDir("");
    std::filesystem::remove_all(cache);
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->isPlaceholder());
    EXPECT_EQ(fetched->width(), 3);
    // A texture that is not found still yields an object, a placeholder, and not null.
    EXPECT_TRUE(missing->isPlaceholder());
}

}  // namespace
