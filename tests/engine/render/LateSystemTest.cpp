// Components enabled before the render system is installed are drawn once it arrives.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/Harness.h"

TEST(LateRenderSystem, PicksUpComponentsEnabledBeforeItArrived) {
    engine::Screen::set(1280, 720);
    engine::RenderSettings::reset();
    engine::registerRenderTypes();
    testing_support::Harness h;
    auto* cam = engine::GameObject::create("Camera")->addComponent<engine::Camera>();
    engine::GameObject::create("Cube")->addComponent<engine::MeshRenderer>();
    auto* sun = engine::GameObject::create("Sun")->addComponent<engine::Light>();
    sun->intensity = 2;
    // This step runs the three components with no render system in the engine, which is the state
    // the test is about.
    h.step();

    auto& render = h.engine().addSystem<engine::RenderSystem>();
    render.recordFrames = true;
    EXPECT_EQ(engine::Camera::main(), cam);
    // Checked before the next step, so adding the system must itself collect the renderers that
    // are already enabled.
    EXPECT_EQ(render.rendererCount(), 1u);
    h.step();
    EXPECT_EQ(render.lastFrame().views.size(), 1u);
    // The light's own red of 1 times the intensity of 2.
    EXPECT_EQ(render.lastFrame().sunColor.r, 2.0f) << "the sun enabled earlier lights the frame";
    // The settings are process-wide and would otherwise carry over into the next test.
    engine::RenderSettings::reset();
}
