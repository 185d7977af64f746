#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/IqmLoader.h"
#include "engine/anim/Md2Loader.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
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
    o->addComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(anim->play("bend"));
    h.step(10, 0.01);  // frame 1 of the bend
    auto* mr = o->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    const auto& mesh = *mr->meshData();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.submeshes.size(), 1u);
    EXPECT_NEAR(mesh.vertices[2].position.x, 1, 1e-3);
    EXPECT_NEAR(mesh.vertices[2].position.y, 1, 1e-3);
    EXPECT_NEAR(mesh.boundsMax.x, 1, 1e-3);
}

TEST_F(RenderBridge, VertexAnimatedBodiesShowTheirBlendedFrames) {
    std::string error;
    animtest::TinyMd2 t;
    std::shared_ptr<const engine::VertexAnimMeshData> data = engine::Md2Loader::load(t.build(), error);
    ASSERT_TRUE(data) << error;
    auto* o = engine::GameObject::create("Person");
    auto* vm = o->addComponent<engine::VertexAnimModel>();
    vm->setData(data);
    vm->setFrameWeights({{1, 1.0f}});
    o->addComponent<engine::SkinnedMeshRenderer>();
    h.step(1);
    auto* mr = o->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->meshData());
    EXPECT_NEAR(mr->meshData()->vertices[0].position.y, 2, 1e-4);
}

}  // namespace
