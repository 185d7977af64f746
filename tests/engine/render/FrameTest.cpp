// What the render system decides to draw: culling, batching, material lists, sprites, overlay.
#include "engine/core/GameObject.h"
#include "engine/core/SystemList.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/LineTracer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec3;

class FrameTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        GameObject::create("Camera")->addComponent<engine::Camera>();
    }
    MeshRenderer* box(Vec3 at, std::vector<std::shared_ptr<Material>> mats,
                      std::shared_ptr<engine::Mesh> mesh = nullptr) {
        auto* o = GameObject::create("Box");
        o->transform().setPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(mesh ? mesh : engine::Mesh::find("Box"));
        r->setMaterials(std::move(mats));
        return r;
    }
    const engine::RenderFrame& step() {
        harness_.step();
        return render_->lastFrame();
    }
};

TEST_F(FrameTest, OnlyWhatTheCameraSeesIsDrawnAndSameMaterialsShareOneBatch) {
    auto red = Material::make({1, 0, 0, 1}), blue = Material::make({0, 0, 1, 1});
    for (int i = 0; i < 10; ++i) box({static_cast<float>(i - 5), 0, 20}, {i % 2 ? red : blue});
    box({0, 0, -20}, {red});   // behind
    box({0, 0, 2000}, {red});  // beyond the far plane
    box({500, 0, 20}, {red});  // far off to the side
    const auto& f = step();
    EXPECT_EQ(f.drawnRenderers, 10u);
    EXPECT_EQ(f.culledRenderers, 3u);
    ASSERT_EQ(f.views.size(), 1u);
    ASSERT_EQ(f.views[0].opaque.size(), 2u);
    EXPECT_EQ(f.views[0].opaque[0].instanceCount + f.views[0].opaque[1].instanceCount, 10u);
}

TEST_F(FrameTest, EachSubmeshTakesItsSlotOfTheMaterialListAndExtraSlotsTakeTheLast) {
    std::string error;
    auto model = engine::Mesh::fromModelJson(
        R"({ "parts": [ { "mesh": "Box", "slot": 0 }, { "mesh": "Box", "slot": 1 }, { "mesh": "Box", "slot": 2 } ] })",
        error);
    ASSERT_TRUE(model) << error;
    auto a = Material::make({1, 0, 0, 1}), b = Material::make({0, 1, 0, 1});
    auto* r = box({0, 0, 10}, {a, b}, model);
    auto materialsDrawn = [&] {
        std::vector<const Material*> out(3);
        for (auto& batch : step().views[0].opaque) out[batch.submesh] = batch.material;
        return out;
    };
    EXPECT_EQ(materialsDrawn(), (std::vector<const Material*>{a.get(), b.get(), b.get()}));
    auto skin = Material::make({0, 0, 1, 1});
    r->setMaterials({skin, a, b});  // a robot skin swaps the whole list
    EXPECT_EQ(materialsDrawn(), (std::vector<const Material*>{skin.get(), a.get(), b.get()}));
    r->setEnabled(false);
    EXPECT_TRUE(step().views[0].opaque.empty()) << "a disabled renderer hides the mesh";
}

TEST_F(FrameTest, TransparentSurfacesDrawAfterOpaqueOnesFarthestFirst) {
    auto glass = Material::make({1, 1, 1, 0.5f});
    glass->transparent = true;
    box({0, 0, 5}, {glass});
    box({0, 0, 15}, {glass});
    box({0, 0, 10}, {Material::make({1, 1, 1, 1})});
    const auto& f = step();
    const auto& v = f.views[0];
    ASSERT_EQ(v.transparent.size(), 2u);
    ASSERT_EQ(v.opaque.size(), 1u);
    EXPECT_NEAR(f.instances[v.transparent[0].firstInstance].translation().z, 15, 1e-4f);
}

// A tint keeps one material serving many colours: equal tints batch together, and a see-through
// one moves its mesh among the blended surfaces, out of the shadow map.
TEST_F(FrameTest, TintsSplitBatchesAndASeeThroughTintDrawsBlendedWithoutShadow) {
    GameObject::create("Sun")->addComponent<engine::Light>()->transform().setEulerAngles({50, 30, 0});
    auto white = Material::make({1, 1, 1, 1});
    box({-2, 0, 10}, {white});
    box({0, 0, 10}, {white})->tint = {1, 0.5f, 0, 1};
    box({2, 0, 10}, {white})->tint = {1, 0.5f, 0, 1};
    box({4, 0, 10}, {white})->tint = {1, 1, 0, 0.4f};
    const auto& f = step();
    const auto& v = f.views[0];
    ASSERT_EQ(v.opaque.size(), 2u);
    const engine::Color orange{1, 0.5f, 0, 1};
    for (auto& b : v.opaque) EXPECT_EQ(b.instanceCount, b.tint == orange ? 2u : 1u);
    ASSERT_EQ(v.transparent.size(), 1u);
    EXPECT_FLOAT_EQ(v.transparent[0].tint.a, 0.4f);
    size_t casters = 0;
    for (auto& b : f.shadow.casters) casters += b.instanceCount;
    EXPECT_EQ(casters, 3u);
}

TEST_F(FrameTest, TheFrameCarriesThePlayersRenderScale) {
    EXPECT_FLOAT_EQ(step().sceneScale, 1);
    engine::RenderSystem::renderScale = 0.5f;
    EXPECT_FLOAT_EQ(step().sceneScale, 0.5f);
    engine::RenderSystem::renderScale = 1;
}

TEST_F(FrameTest, ShadowCastersComeFromTheSunAndSkipNonCasters) {
    auto* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    auto* light = sun->addComponent<engine::Light>();
    auto opaque = Material::make({1, 1, 1, 1});
    box({0, 0, 10}, {opaque});
    box({2, 0, 10}, {opaque})->castShadows = false;
    const auto& f = step();
    ASSERT_TRUE(f.shadow.enabled);
    ASSERT_EQ(f.shadow.casters.size(), 1u);
    EXPECT_EQ(f.shadow.casters[0].instanceCount, 1u);
    EXPECT_NEAR(f.sunDirection.y, -std::sin(50 * engine::kDeg2Rad), 1e-4f);
    light->shadows = false;
    EXPECT_FALSE(step().shadow.enabled);
}

// A prop past its draw distance drops out of the view and of the shadow map alike; the distance
// is measured to the nearest point of its bounds, so a prop straddling the limit still draws.
TEST_F(FrameTest, ARendererBeyondItsDrawDistanceIsNeitherDrawnNorCastsAShadow) {
    GameObject::create("Sun")->addComponent<engine::Light>()->transform().setEulerAngles({50, 30, 0});
    struct Case {
        float z, drawDistance;
        bool drawn;
    };
    const Case cases[] = {
        {30, 0, true},      // no limit
        {30, 40, true},     // within it
        {30, 20, false},    // past it
        {20.5f, 20, true},  // the box's near half lies inside the limit
    };
    for (const Case& c : cases) {
        auto* r = box({0, 0, c.z}, {Material::make({1, 1, 1, 1})});
        r->drawDistance = c.drawDistance;
        const auto& f = step();
        size_t casters = 0;
        for (auto& b : f.shadow.casters) casters += b.instanceCount;
        SCOPED_TRACE("z " + std::to_string(c.z) + ", draw distance " + std::to_string(c.drawDistance));
        EXPECT_EQ(f.views[0].opaque.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(f.culledRenderers, c.drawn ? 0u : 1u);
        EXPECT_EQ(casters, c.drawn ? 1u : 0u);
        r->setEnabled(false);
    }
}

// The map covers the first stretch of the view only: a caster far down the view throws nothing
// until the camera goes to it, and only batches inside the box pay for sampling the map.
TEST_F(FrameTest, TheShadowBoxFollowsTheViewAndOnlyBatchesInItSampleTheMap) {
    auto* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    sun->addComponent<engine::Light>()->shadowDistance = 30;
    auto nearMat = Material::make({1, 0, 0, 1}), farMat = Material::make({0, 0, 1, 1});
    box({0, 0, 15}, {nearMat});
    box({0, 0, 150}, {farMat});
    auto casterAt = [](const engine::RenderFrame& f) {
        std::vector<float> z;
        for (auto& b : f.shadow.casters) z.push_back(f.instances[b.firstInstance].translation().z);
        return z;
    };
    auto receives = [](const engine::RenderFrame& f, const Material* m) {
        for (auto& b : f.views[0].opaque)
            if (b.material == m) return b.receiveShadows;
        ADD_FAILURE() << "no batch of the material";
        return false;
    };
    struct Case {
        float cameraZ;
        float casterZ;
        bool nearReceives, farReceives;
    };
    const Case cases[] = {{0, 15, true, false}, {135, 150, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraZ);
        engine::Camera::main()->transform().setPosition({0, 1, c.cameraZ});
        const auto& f = step();
        ASSERT_TRUE(f.shadow.enabled);
        EXPECT_EQ(casterAt(f), std::vector<float>{c.casterZ});
        EXPECT_EQ(receives(f, farMat.get()), c.farReceives);
        if (c.nearReceives) {
            EXPECT_TRUE(receives(f, nearMat.get()));
        } else {
            EXPECT_EQ(f.views[0].opaque.size(), 1u) << "the near box is behind";
        }
    }
    // With nothing left to cast, nothing samples the map.
    for (auto* r : engine::SystemList<MeshRenderer>::shared().items()) r->castShadows = false;
    const auto& f = step();
    EXPECT_TRUE(f.shadow.casters.empty());
    for (auto& b : f.views[0].opaque) EXPECT_FALSE(b.receiveShadows);
}

// A mesh's coarse triangles stand in where their error covers no more than a few pixels of the
// view (nearest point of the bounds, the transform's scale counted) or a couple of texels of the
// shadow map; the same mesh near and far makes two batches.
TEST_F(FrameTest, ACoarseLevelDrawsWhereItsErrorIsUnderAFewPixelsOrShadowTexels) {
    auto* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    auto* light = sun->addComponent<engine::Light>();
    light->shadowDistance = 30;
    light->shadowResolution = 1024;
    auto full = engine::Mesh::find("Box");
    auto withCoarse = [&](float error) {
        auto m = std::make_shared<engine::Mesh>();
        m->vertices = full->vertices;
        m->indices = full->indices;
        m->submeshes = full->submeshes;
        m->computeBounds();
        auto n = static_cast<uint32_t>(m->indices.size());
        m->indices.insert(m->indices.end(), full->indices.begin(), full->indices.end());
        m->coarseSubmeshes = {{n, n}};
        m->coarseError = error;
        return m;
    };
    struct Case {
        float z, scale, error;
        bool viewCoarse, shadowCoarse;  // no shadow past the map's 30 m
    };
    const Case cases[] = {
        {10, 1, 0.1f, false, true},                               // 10 cm at 10 m: several pixels
        {100, 1, 0.1f, true, false},                              // at 100 m: under one
        {100, 10, 0.1f, false, false},                            // scaled up, its error is too
        {10, 1, 0.01f, true, true},    {10, 1, 1, false, false},  // a metre off: a dozen texels
    };
    auto mat = Material::make({1, 1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE("z " + std::to_string(c.z) + ", scale " + std::to_string(c.scale) + ", error " +
                     std::to_string(c.error));
        auto* r = box({0, 0, c.z}, {mat}, withCoarse(c.error));
        r->transform().setLocalScale({c.scale, c.scale, c.scale});
        const auto& f = step();
        ASSERT_EQ(f.views[0].opaque.size(), 1u);
        EXPECT_EQ(f.views[0].opaque[0].coarse, c.viewCoarse);
        if (c.z < 30) {
            ASSERT_EQ(f.shadow.casters.size(), 1u);
            EXPECT_EQ(f.shadow.casters[0].coarse, c.shadowCoarse);
        }
        r->setEnabled(false);
    }
    auto shared = withCoarse(0.1f);
    box({0, 0, 10}, {mat}, shared);
    box({0, 0, 100}, {mat}, shared);
    const auto& f = step();
    ASSERT_EQ(f.views[0].opaque.size(), 2u);
    EXPECT_NE(f.views[0].opaque[0].coarse, f.views[0].opaque[1].coarse);
}

TEST_F(FrameTest, ParticlesAndTracersBecomeCameraFacingQuads) {
    auto* fx = GameObject::create("Fx");
    fx->transform().setPosition({0, 0, 10});
    auto* e = fx->addComponent<engine::ParticleEmitter>();
    e->emitting = false;
    e->emit(3);
    auto* t = fx->addComponent<engine::LineTracer>();
    t->show({-1, 0, 10}, {1, 0, 10});
    const auto& f = step();
    ASSERT_EQ(f.views[0].billboards.size(), 2u);
    EXPECT_EQ(f.views[0].billboards[0].count, 3u * 6);
    EXPECT_EQ(f.views[0].billboards[1].count, 6u);
    // The ribbon spans the tracer's width across the line, facing the camera.
    float ys[6];
    for (int i = 0; i < 6; ++i) ys[i] = f.billboards[f.views[0].billboards[1].first + i].position.y;
    EXPECT_NEAR(*std::max_element(ys, ys + 6) - *std::min_element(ys, ys + 6), t->width, 1e-4f);
    t->fadeTime = 0.1f;
    t->show({-1, 0, 10}, {1, 0, 10});
    harness_.step(10);
    EXPECT_FALSE(t->visible()) << "a fading tracer goes away";
}

TEST_F(FrameTest, OverlayKeepsCallOrderAndSplitsOnTextureOrClip) {
    auto tex = engine::Texture::placeholder();
    engine::Draw2D::quad(0, 0, 10, 10, {1, 0, 0, 1});
    engine::Draw2D::quad(10, 0, 10, 10, {0, 1, 0, 1});  // same batch
    engine::Draw2D::quad(20, 0, 10, 10, {1, 1, 1, 1}, tex.get());
    engine::Draw2D::setClip(0, 0, 5, 5);
    engine::Draw2D::quad(0, 0, 10, 10, {1, 1, 1, 1}, tex.get());
    engine::Draw2D::clearClip();
    engine::Vertex2D odd[4] = {};
    engine::Draw2D::triangles(odd, 4);  // not whole triangles: the extra vertex is dropped
    const auto& o = step().overlay;
    ASSERT_EQ(o.batches.size(), 4u);
    EXPECT_EQ(o.batches[0].count, 12u);
    EXPECT_EQ(o.batches[1].texture, tex.get());
    EXPECT_TRUE(o.batches[2].clipped);
    EXPECT_EQ(o.batches[2].clipW, 5);
    EXPECT_FALSE(o.batches[3].clipped);
    EXPECT_EQ(o.batches[3].count, 3u);
    EXPECT_EQ(o.vertices[6].x, 10);
    EXPECT_TRUE(step().overlay.batches.empty()) << "each frame starts with an empty overlay";
    engine::Draw2D::quad(5, 5, 1, 1, {1, 1, 1, 1});
    const auto& reused = step().overlay;  // drawn into the storage of two frames ago
    ASSERT_EQ(reused.batches.size(), 1u);
    EXPECT_EQ(reused.batches[0].first, 0u);
    EXPECT_EQ(reused.vertices.size(), 6u) << "an earlier frame's vertices came back";
}

TEST(Draw2DTest, CallsWithoutARenderSystemAreDropped) {
    engine::Draw2D::quad(0, 0, 10, 10, {1, 1, 1, 1});
    EXPECT_TRUE(engine::Draw2D::take().vertices.empty());
}
