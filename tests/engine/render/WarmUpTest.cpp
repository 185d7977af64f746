// What a scene load draws ahead: every variant a renderer's materials can take, once per kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWarmUp.h"
#include "tests/support/Harness.h"

using engine::Material;

namespace {

// Keeps a copy of every frame handed to warmUp, in call order, so a test can finish the work first
// and inspect it afterwards. The copied batches still refer to meshes and materials by address, so
// those have to be alive when the frames are read.
struct RecordingBackend : engine::RenderBackend {
    std::vector<engine::RenderFrame> warmed;
    void draw(const engine::RenderFrame&) override {}
    bool readPixels(int&, int&, std::vector<uint8_t>&, std::string& error) override {
        error = "none";
        return false;
    }
    void contextLost() override {}
    void warmUp(const engine::RenderFrame& f) override { warmed.push_back(f); }
};

// material, in the sun's shadow, near a lamp, blended
using Variant = std::tuple<const Material*, bool, bool, bool>;

class WarmUpTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr null. The
        // render system owns the backend from then on.
        backend_ = backend.get();
        render_ = &harness_.engine().addSystem<engine::RenderSystem>(std::move(backend));
    }
    // Callers keep their own shared_ptr to each material, because the tests identify a batch's
    // material by its address.
    engine::MeshRenderer* renderer(std::vector<std::shared_ptr<Material>> materials) {
        auto* mr = engine::GameObject::create("Thing")->addComponent<engine::MeshRenderer>();
        mr->setMeshName("Box");
        mr->setMaterials(std::move(materials));
        return mr;
    }
    void work() {
        // A deadline of time_point::max() never arrives, so a single step is expected to finish
        // all the queued work and return true. A failed ASSERT here returns from this helper only;
        // the test that called it carries on.
        ASSERT_TRUE(render_->warmUp()->step(*backend_, std::chrono::steady_clock::time_point::max()));
    }
    static bool standIn(const engine::MeshBatch& b) {
        return b.mesh->submeshes.size() == 1 && b.mesh->indices.size() == 3;
    }
    // The kinds drawn on the stand-in, how many shadow casters were drawn on it, and the most
    // stand-in draws any one step made.
    std::set<Variant> variants(int* casters = nullptr, int* mostInAStep = nullptr) {
        std::set<Variant> out;
        for (auto& f : backend_->warmed) {
            int inThisStep = 0;
            for (auto& v : f.views)
                for (auto* list : {&v.opaque, &v.transparent})
                    for (auto& b : *list)
                        if (standIn(b)) {
                            // The set below swallows repeated draws of a kind, so this per-frame
                            // count is what shows two draws sharing a step.
                            ++inThisStep;
                            // The last flag comes from the list the batch was found in, not from
                            // the material. A shadowed glow batch with two lights in the
                            // transparent list becomes {glow, true, true, true}.
                            out.insert(
                                {b.material, b.receiveShadows, b.lightCount > 0, list == &v.transparent});
                        }
            for (auto& b : f.shadow.casters)
                if (standIn(b)) {
                    ++inThisStep;
                    // Adds to the caller's value, so the caller must start it at zero.
                    if (casters) ++*casters;
                }
            if (mostInAStep) *mostInAStep = std::max(*mostInAStep, inThisStep);
        }
        return out;
    }
    testing_support::Harness harness_;
    RecordingBackend* backend_ = nullptr;
    engine::RenderSystem* render_ = nullptr;
};

TEST_F(WarmUpTest, EachMaterialIsDrawnInEveryVariantItCanTakeOncePerKind) {
    auto lit = Material::make({1, 0, 0, 1});
    auto unlit = Material::make({0, 1, 0, 1}, Material::Shader::Unlit);
    auto glow = Material::make({1, 1, 0, 1});
    glow->transparent = glow->additive = true;
    auto* mr = renderer({lit, unlit, glow});
    render_->warmUp()->add(*mr, false);
    work();
    int casters = 0, mostInAStep = 0;
    EXPECT_EQ(variants(&casters, &mostInAStep), (std::set<Variant>{{lit.get(), false, false, false},
                                                                   {lit.get(), false, true, false},
                                                                   {lit.get(), true, false, false},
                                                                   {lit.get(), true, true, false},
                                                                   {unlit.get(), false, false, false},
                                                                   {glow.get(), false, false, true},
                                                                   {glow.get(), false, true, true},
                                                                   {glow.get(), true, false, true},
                                                                   {glow.get(), true, true, true}}));
    EXPECT_EQ(casters, 2) << "the opaque ones cast shadows; the glow does not";
    // A software driver compiles a variant at its first draw; two in one step stall that frame.
    EXPECT_EQ(mostInAStep, 1);
    bool meshItself = std::any_of(backend_->warmed.begin(), backend_->warmed.end(), [&](auto& f) {
        // The emptiness checks come first because a warm-up frame may hold only shadow casters or
        // transparent batches.
        return !f.views.empty() && !f.views[0].opaque.empty() &&
               f.views[0].opaque[0].mesh == mr->meshData().get();
    });
    EXPECT_TRUE(meshItself) << "the real mesh goes through the vertex stage once";

    // Another renderer of the same kinds draws nothing new.
    size_t drawn = backend_->warmed.size();
    // A new material at a new address, but with the same mesh name, shader and blending, so an
    // unchanged frame count shows that kinds are remembered by their traits and not by material.
    auto lit2 = Material::make({0, 0, 1, 1});
    render_->warmUp()->add(*renderer({lit2}), false);
    work();
    EXPECT_EQ(backend_->warmed.size(), drawn);
}

TEST_F(WarmUpTest, WhatALoadHadNoTimeForIsDrawnWhenNextMet) {
    auto lit = Material::make({1, 0, 0, 1});
    auto* mr = renderer({lit});
    render_->warmUp()->add(*mr, true);
    EXPECT_GT(render_->warmUp()->pending(), 0u);
    render_->warmUp()->dropPending();
    EXPECT_EQ(render_->warmUp()->pending(), 0u);
    // With nothing pending, step must still report that it is finished, and no frame may reach the
    // backend.
    work();
    EXPECT_TRUE(backend_->warmed.empty());
    // The same renderer is added again. Had the first add marked its kinds as done, this one would
    // queue nothing; instead the four shadow and light combinations of one lit material appear.
    render_->warmUp()->add(*mr, true);
    work();
    EXPECT_EQ(variants().size(), 4u) << "the skinned kinds were not lost with the dropped work";
}

}  // namespace
