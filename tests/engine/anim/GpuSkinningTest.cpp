// Skinning on the GPU draws the same picture as skinning on the CPU.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/SkinnedMeshData.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/GlFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

// A square column two metres tall on two joints, the upper one at one metre; vertices near the
// knee share both joints, so blended weights are on screen too.
std::shared_ptr<engine::SkinnedMeshData> column() {
    // 21 rings of four corners stand 0.1 apart. The upper joint's weight climbs from 0 at y = 0.7
    // to 1 at y = 1.3, and is one half at the knee, y = 1. The two weights of a vertex add up to
    // 1.
    auto d = std::make_shared<engine::SkinnedMeshData>();
    constexpr int kRings = 21;
    const float half = 0.2f;
    const Vec3 corners[4] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    for (int r = 0; r < kRings; ++r) {
        float y = 2.0f * float(r) / float(kRings - 1);
        float upper = std::clamp((y - 0.7f) / 0.6f, 0.0f, 1.0f);
        for (auto c : corners) {
            engine::SkinnedMeshData::Vertex v;
            v.position = {c.x, y, c.z};
            v.normal = Vec3{c.x, 0, c.z}.normalized();
            v.joints[0] = 0;
            v.joints[1] = 1;
            v.weights[0] = 1 - upper;
            v.weights[1] = upper;
            d->vertices.push_back(v);
        }
    }
    for (uint32_t r = 0; r + 1 < kRings; ++r)
        for (uint32_t s = 0; s < 4; ++s) {
            // a and b are neighbouring corners of one ring, with the modulo closing the fourth
            // side back to the first corner; c and e lie directly above them.
            uint32_t a = r * 4 + s, b = r * 4 + (s + 1) % 4, c = a + 4, e = b + 4;
            // Both windings: whichever way a side faces, it is drawn.
            for (uint32_t i : {a, c, b, b, c, e, a, b, c, b, e, c}) d->indices.push_back(i);
        }
    d->submeshes.push_back({"column", "", 0, uint32_t(d->indices.size())});
    d->skeleton.joints = {{"Base", -1, {}}, {"Knee", 0, {{0, 1, 0}, {}, Vec3::one()}}};
    // Inverse binds come from the joints' rest poses, so they are computed once the joints are in
    // place.
    d->skeleton.computeInverseBind();
    return d;
}

// One column in front of a fixed camera, against a flat sky and with an unlit material, so
// differences between pictures come from the shape and not from shading.
class GpuSkinning : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp does not end this function by itself, and the lines below need
        // the harness it prepares.
        if (IsSkipped()) return;
        engine::registerAnimTypes();
        engine::registerAnimRenderTypes();
        engine::installAnim(harness_->engine());
        engine::RenderSettings::setSkybox(flatSky({0.2f, 0.4f, 0.9f, 1}));
        addCamera({0, 1, -4});
        data_ = column();
        auto* o = engine::GameObject::create("Column");
        model_ = o->addComponent<engine::SkinnedModel>();
        model_->setData(data_);
        skin_ = o->addComponent<engine::SkinnedMeshRenderer>();
        o->addComponent<engine::MeshRenderer>()->setMaterial(
            engine::Material::make({0.9f, 0.2f, 0.1f, 1}, engine::Material::Shader::Unlit));
    }

    // Draws a frame first, so pose and preferGpu changes made just before the call are in the
    // pixels.
    std::vector<uint8_t> picture() {
        frame();
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        std::string error;
        EXPECT_TRUE(render_->readPixels(w, h, px, error)) << error;
        return px;
    }
    // Counts pixels where red, green or blue is more than 8 levels apart; alpha is ignored. The
    // bytes are promoted to int before subtracting, so a darker second pixel does not wrap around.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::max({std::abs(a[i] - b[i]), std::abs(a[i + 1] - b[i + 1]),
                          std::abs(a[i + 2] - b[i + 2])}) > 8)
                ++n;
        return n;
    }

    std::shared_ptr<engine::SkinnedMeshData> data_;
    // Both stay null when the test is skipped during setup.
    engine::SkinnedModel* model_ = nullptr;
    engine::SkinnedMeshRenderer* skin_ = nullptr;
};

TEST_F(GpuSkinning, MatchesTheCpuPictureInEveryPose) {
    struct Case {
        const char* name;
        engine::JointPose knee;
    };
    const Case cases[] = {
        {"rest", {{0, 1, 0}, {}, Vec3::one()}},
        {"bent sideways", {{0, 1, 0}, Quat::angleAxis(60, {0, 0, 1}), Vec3::one()}},
        {"bent back and twisted", {{0, 1, 0}, Quat::euler({-45, 30, 0}), Vec3::one()}},
        {"stretched and shifted", {{0.3f, 1.2f, 0}, Quat::angleAxis(-30, {0, 0, 1}), {1.5f, 1, 1.5f}}},
    };
    // Holds the GPU picture of the first case, which later poses must visibly differ from, so the
    // rest pose has to stay first in the list.
    std::vector<uint8_t> rest;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        model_->setLocalPose(1, c.knee);
        skin_->preferGpu = true;
        auto gpu = picture();
        // Asked after drawing. Without this check and its counterpart below, a fallback to the CPU
        // would compare the CPU picture with itself and pass.
        ASSERT_TRUE(skin_->skinsOnGpu());
        // Only the palette changed: the vertices the GPU holds are still the bind pose.
        const auto& mesh = *skin_->mesh();
        // The last vertex is in the top ring, which follows the knee fully, so skinning on the CPU
        // would have moved it in the bent poses.
        EXPECT_EQ(mesh.vertices.back().position, data_->vertices.back().position);
        skin_->preferGpu = false;
        auto cpu = picture();
        ASSERT_FALSE(skin_->skinsOnGpu());
        // Edges may round to the neighbouring pixel; the shape and its colour may not move.
        EXPECT_LE(differing(gpu, cpu), 12);
        if (rest.empty())
            rest = gpu;
        else
            EXPECT_GT(differing(gpu, rest), 50) << "the pose does not reach the screen";
    }
}

// A skeleton beyond the palette the GPU is sure to hold is skinned on the CPU instead.
TEST_F(GpuSkinning, SkeletonsBeyondThePaletteStayOnTheCpu) {
    auto big = column();
    // Stops at one joint over the limit, the smallest skeleton that must fall back. The extra
    // joints carry no vertex weights, so the column keeps its shape.
    while (big->skeleton.joints.size() <= engine::Mesh::kMaxGpuJoints)
        big->skeleton.joints.push_back({"Extra" + std::to_string(big->skeleton.joints.size()), 0, {}});
    // column() computed these for two joints; the added ones need theirs too.
    big->skeleton.computeInverseBind();
    model_->setData(big);
    model_->setLocalPose(1, {{0, 1, 0}, Quat::angleAxis(60, {0, 0, 1}), Vec3::one()});
    auto px = picture();
    EXPECT_FALSE(skin_->skinsOnGpu());
    ASSERT_TRUE(skin_->mesh());
    // The reverse of the GPU case: here the mesh holds the posed vertices, so its top has left the
    // bind position.
    EXPECT_NE(skin_->mesh()->vertices.back().position, big->vertices.back().position);
}

}  // namespace
