/*
 * Gives a suite one hidden SDL window with its GL context, and each test its own engine with a
 * render system. The engine owns that system, so render_ is good only between SetUp and TearDown.
 * A test builds its scene with addCamera and addCube, draws with frame and then reads with pixel.
 * Screen size, render settings and render scale are process-wide, so they are put back around each
 * test.
 */
#include "tests/engine/render/GlFixture.h"

#include <cstdlib>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/DriverLeaks.h"
#include "tests/support/GlContext.h"

void GlTest::SetUpTestSuite() {
    // A display or a driver already chosen in the environment wins. This has to come before the
    // window opens, as SDL reads the variable when its video starts.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.gles = testing_support::testsOnGles();
    // The driver's allocations hang off its context for the whole suite, so the suite's GL work
    // is not leak-checked; the headless render tests check the engine's own.
    driverLeaks_ = std::make_unique<testing_support::IgnoreDriverLeaks>();
    // On failure window_ stays null and whyNot_ holds the reason, which SetUp reports for each
    // test.
    window_ = engine::SdlWindow::open(o, whyNot_);
}

void GlTest::TearDownTestSuite() {
    window_.reset();
    driverLeaks_.reset();
}

void GlTest::SetUp() {
    // FAIL and GTEST_SKIP return from this function alone: a derived SetUp runs on with render_
    // still null and has to check first.
    if (!window_ && testing_support::glesMissingIsAFault()) FAIL() << "no OpenGL ES context: " << whyNot_;
    if (!window_) GTEST_SKIP() << "no GL context: " << whyNot_;
    harness_ = std::make_unique<testing_support::Harness>();
    engine::registerRenderTypes();
    auto backend = std::make_unique<engine::GlBackend>();
    // Frames drawn straight to the window are not kept, and pixel needs one to read.
    backend->presentToWindow = false;
    render_ = &harness_->engine().addSystem<engine::RenderSystem>(std::move(backend));
    engine::Screen::set(kWidth, kHeight);
    engine::RenderSettings::reset();
    engine::RenderSettings::setFog(engine::RenderSettings::FogMode::Off, {}, 0, 1, 0);
}

void GlTest::TearDown() {
    harness_.reset();
    engine::RenderSettings::reset();
    engine::RenderSystem::renderScale = 1;  // a test that failed half-way leaves the next at full size
}

void GlTest::frame(int count) {
    harness_->step(count);
}

Rgb GlTest::pixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    if (!render_->readPixels(w, h, px, error)) {
        ADD_FAILURE() << error;
        return {-1, -1, -1};
    }
    // Four bytes a pixel, rows from the top: (80, 45) in a picture 160 wide starts at byte (45 *
    // 160 + 80) * 4 = 29120.
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

std::shared_ptr<engine::Material> GlTest::flatSky(engine::Color c) {
    auto sky = engine::Material::make(c, engine::Material::Shader::SkyGradient);
    sky->skyTop = sky->skyHorizon = sky->skyBottom = c;
    return sky;
}

engine::GameObject* GlTest::addCamera(engine::Vec3 position) {
    auto* o = engine::GameObject::create("Camera");
    o->transform().setPosition(position);
    o->addComponent<engine::Camera>();
    return o;
}

engine::GameObject* GlTest::addCube(engine::Vec3 position, std::shared_ptr<engine::Material> m) {
    auto* o = engine::GameObject::create("Cube");
    o->transform().setPosition(position);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->setMesh(engine::Mesh::find("Box"));  // shared, as content uses it: its GPU copy outlives one backend
    r->setMaterial(std::move(m));
    return o;
}
