#pragma once
// A small hidden window with a GL context shared by a test suite, and per test a fresh engine
// whose render system draws offscreen. Without a display the tests skip: CI runs them under
// Xvfb, or anywhere through SDL's offscreen driver when EGL is there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindow.h"
#include "tests/support/DriverLeaks.h"
#include "tests/support/Harness.h"

namespace engine {
class Material;
}

struct Rgb {
    int r, g, b;
};

class GlTest : public testing::Test {
  protected:
    static constexpr int kWidth = 160, kHeight = 90;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void frame(int count = 1);  // run engine frames (which draw)
    Rgb pixel(int x, int y);    // of the last drawn frame, origin top-left
    // A camera at the origin looking along +z, a sky of one colour, and a cube 5 m ahead.
    engine::GameObject* addCamera(engine::Vec3 position = {0, 0, 0});
    engine::GameObject* addCube(engine::Vec3 position, std::shared_ptr<engine::Material> m);
    static std::shared_ptr<engine::Material> flatSky(engine::Color c);

    std::unique_ptr<testing_support::Harness> harness_;
    engine::RenderSystem* render_ = nullptr;
    static inline std::unique_ptr<engine::SdlWindow> window_;
    static inline std::unique_ptr<testing_support::IgnoreDriverLeaks> driverLeaks_;
    static inline std::string whyNot_;
};
