// Point and spot lights: which reach a batch, the cap per batch, and which light is the sun.
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using engine::GameObject;
using engine::Light;
using engine::RenderFrame;
using engine::Vec3;

class LocalLights : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        GameObject::create("Camera")->addComponent<engine::Camera>();
    }
    Light* light(int kind, Vec3 at, float range, float intensity = 1) {
        auto* o = GameObject::create("Light");
        o->transform().setPosition(at);
        auto* l = o->addComponent<Light>();
        l->kind = kind;
        l->range = range;
        l->intensity = intensity;
        return l;
    }
    void box(Vec3 at, std::shared_ptr<engine::Material> m) {
        auto* o = GameObject::create("Box");
        o->transform().setPosition(at);
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->setMesh(engine::Mesh::find("Box"));
        r->setMaterial(std::move(m));
    }
    const engine::RenderFrame& step() {
        harness_.step();
        return render_->lastFrame();
    }
};

TEST_F(LocalLights, ABatchTakesTheNearestLightsThatReachItUpToTheCap) {
    // Twelve lamps behind one another over a box 20 m ahead, all reaching it, nearest first
    // once sorted; one more far ahead is in view but too short to reach; one behind the camera.
    for (int k = 11; k >= 0; --k) light(Light::kPoint, {0, 2, 20.0f + k}, 40);
    light(Light::kPoint, {0, 2, 80}, 5);
    light(Light::kPoint, {0, 2, -60}, 5);
    box({0, 0, 20}, engine::Material::make({1, 1, 1, 1}));
    const auto& f = step();
    ASSERT_EQ(f.lights.size(), 13u);  // the one behind the camera is out of view
    for (size_t i = 1; i < f.lights.size(); ++i)
        EXPECT_LE(f.lights[i - 1].position.z, f.lights[i].position.z);
    ASSERT_EQ(f.views[0].opaque.size(), 1u);
    const auto& b = f.views[0].opaque[0];
    ASSERT_EQ(b.lightCount, engine::RenderFrame::kMaxLightsPerBatch);
    for (int i = 0; i < b.lightCount; ++i) EXPECT_LT(f.lights[b.lightIndex[i]].position.z, 28.0f);
}

// Far lamps fade out with their distance beyond their reach and then light nothing.
TEST_F(LocalLights, FarLampsFadeAndThenLightNothing) {
    struct Case {
        float z;           // 10 m range: reach begins 10 m nearer
        float brightness;  // of its colour in the frame; below 0: left out
    };
    const Case cases[] = {{30, 1}, {60, 1}, {75, 0.5f}, {95, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        auto* l = light(Light::kPoint, {0, 0, c.z}, 10);
        l->color = {1, 1, 1, 1};
        const auto& f = step();
        if (c.brightness < 0) {
            EXPECT_TRUE(f.lights.empty());
        } else {
            ASSERT_EQ(f.lights.size(), 1u);
            EXPECT_NEAR(f.lights[0].color.r, c.brightness, 1e-4f);
        }
        l->gameObject().setActive(false);
    }
}

// Inside a large box (a city tile) every lamp meets it at full strength; the lamps round the
// player keep their places against a brighter light far down the street, and against nearer ones
// behind the camera whose reach only grazes the view. A large box takes fewer than a small one.
TEST_F(LocalLights, ALargeBoxTakesTheLampsInViewRoundThePlayerFirst) {
    auto* ground = GameObject::create("Ground");
    ground->transform().setPosition({0, 0, 50});
    ground->transform().setLocalScale({200, 1, 200});
    auto* r = ground->addComponent<engine::MeshRenderer>();
    r->setMesh(engine::Mesh::find("Box"));
    r->setMaterial(engine::Material::make({1, 1, 1, 1}));
    light(Light::kSpot, {0, 1, 80}, 20, 3);  // a car's beam far ahead: the brightest light
    for (int k = 0; k < RenderFrame::kMaxLightsPerBatch; ++k)
        light(Light::kPoint, {-6.0f + 4 * k, 5, -9}, 14);
    for (int k = 0; k < RenderFrame::kMaxLightsPerBatch; ++k) light(Light::kPoint, {4, 5, 10.0f + 6 * k}, 14);
    const auto& f = step();
    ASSERT_EQ(f.views[0].opaque.size(), 1u);
    const auto& b = f.views[0].opaque[0];
    ASSERT_EQ(b.lightCount, RenderFrame::kMaxLightsPerLargeBatch);
    for (int i = 0; i < b.lightCount; ++i) {
        float z = f.lights[b.lightIndex[i]].position.z;
        EXPECT_TRUE(z > 0 && z < 40) << z;
    }
}

TEST_F(LocalLights, KindsAndSettingsReachTheFrame) {
    struct Case {
        int kind;
        float spotAngle, intensity;
        size_t lights;   // point and spot lights in the frame
        float cosOuter;  // of the first
    };
    const Case cases[] = {
        {Light::kPoint, 45, 2, 1, -2},
        {Light::kSpot, 60, 2, 1, std::cos(30 * engine::kDeg2Rad)},
        {Light::kSpot, 400, 1, 1, std::cos(89.5f * engine::kDeg2Rad)},  // clamped below a half turn
        {Light::kPoint, 45, 0, 0, 0},                                   // dark: left out
        {Light::kDirectional, 45, 1, 0, 0},                             // a sun is not a local light
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* l = light(c.kind, {0, 1, 10}, 8, c.intensity);
        l->spotAngle = c.spotAngle;
        l->color = {1, 0.5f, 0.25f, 1};
        const auto& f = step();
        ASSERT_EQ(f.lights.size(), c.lights);
        if (c.lights) {
            EXPECT_NEAR(f.lights[0].cosOuter, c.cosOuter, 1e-4f);
            EXPECT_NEAR(f.lights[0].color.g, 0.5f * c.intensity, 1e-5f);
            EXPECT_FLOAT_EQ(f.lights[0].range, 8);
        }
        l->gameObject().setActive(false);
    }
}

TEST_F(LocalLights, TheSunIsTheFirstDirectionalLightWhateverCameBefore) {
    light(Light::kPoint, {0, 2, 5}, 10, 3);
    auto* sun = light(Light::kDirectional, {}, 0, 0.5f);
    sun->color = {1, 1, 1, 1};
    light(Light::kDirectional, {}, 0, 0.9f);
    const auto& f = step();
    EXPECT_NEAR(f.sunColor.r, 0.5f, 1e-5f);
}
