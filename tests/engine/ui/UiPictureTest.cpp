// The UI as the renderer draws it: the triangles and textures it is handed, and (with a display,
// or SDL's offscreen driver) the pixels of a drawn frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/DriverLeaks.h"
#include "tests/support/GlContext.h"

namespace {

// A black backdrop over the whole screen and a white bar on top of it, filled to `amount`.
void halfBar(float amount, engine::FillMethod method) {
    auto* root = engine::GameObject::create("Hud");
    // The backdrop hangs under the canvas and the bar under the backdrop, so the bar is drawn
    // second, on top.
    root->addComponent<engine::Canvas>();
    auto* back = engine::GameObject::create("Back", &root->transform());
    auto* r = back->addComponent<engine::UiRect>();
    // Anchors on opposite corners with zero extra size stretch the rect to exactly its parent's
    // size. The bar does the same, so its full width is the screen's.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {0, 0};
    back->addComponent<engine::Image>()->color = {0, 0, 0, 1};
    auto* bar = engine::GameObject::create("Bar", &back->transform());
    auto* br = bar->addComponent<engine::UiRect>();
    br->anchorMin = {0, 0};
    br->anchorMax = {1, 1};
    br->size = {0, 0};
    auto* img = bar->addComponent<engine::Image>();
    img->fillMethod = method;
    img->fillAmount = amount;
}

TEST(UiOverlay, TheRendererIsHandedTheUiTrianglesAndItsTextures) {
    testing_support::Harness h;
    engine::registerUiTypes();
    engine::Screen::set(1280, 720);
    auto& render = h.engine().addSystem<engine::RenderSystem>();
    // The assertions read lastFrame(), so recording has to be on before the step draws.
    render.recordFrames = true;
    engine::installUi(h.engine());
    halfBar(0.5f, engine::FillMethod::Horizontal);
    auto* label = engine::GameObject::create("Label", &engine::find("/Hud")->transform());
    label->addComponent<engine::UiRect>()->size = {400, 80};
    label->addComponent<engine::Text>()->text = "GO";
    h.step();
    const auto& overlay = render.lastFrame().overlay;
    ASSERT_GE(overlay.batches.size(), 2u);
    // The backdrop and the bar share one untextured run; the label is drawn from its atlas.
    EXPECT_EQ(overlay.batches[0].texture, nullptr);
    // Each image is one quad of two triangles, six vertices, so backdrop plus bar make 12.
    EXPECT_EQ(overlay.batches[0].count, 12u);
    float right = 0;
    // Vertices 0 to 5 belong to the backdrop, which reaches x = 1280. Starting at 6 measures only
    // the bar, whose right edge is 0.5 * 1280 = 640.
    for (size_t i = 6; i < 12; ++i) right = std::max(right, overlay.vertices[i].x);
    EXPECT_FLOAT_EQ(right, 640);
    ASSERT_NE(overlay.batches[1].texture, nullptr);
    EXPECT_GT(overlay.batches[1].texture->width(), 0);
    engine::Screen::set(1280, 720);
}

// Draws real frames into a 160x90 target and reads pixels back. The hidden window and its GL
// context are opened once for the suite, while every test gets a new engine and renderer on top of
// them.
class UiPicture : public ::testing::Test {
  protected:
    static constexpr int kW = 160, kH = 90;
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.vsync = false;
        o.gles = testing_support::testsOnGles();
        // The driver's allocations hang off its context, so the GL work is not leak-checked;
        // the UI's own allocations are, in the headless tests.
        driverLeaks_ = std::make_unique<testing_support::IgnoreDriverLeaks>();
        // A failed open leaves window_ null and the reason in whyNot_. SetUp then decides between
        // failing and skipping.
        window_ = engine::SdlWindow::open(o, whyNot_);
    }
    static void TearDownTestSuite() {
        // The window goes first, so that the driver's teardown still runs while its leaks are
        // ignored.
        window_.reset();
        driverLeaks_.reset();
    }
    void SetUp() override {
        if (!window_ && testing_support::glesMissingIsAFault()) FAIL() << "no OpenGL ES context: " << whyNot_;
        if (!window_) GTEST_SKIP() << "no display or GL context: " << whyNot_;
        h = std::make_unique<testing_support::Harness>();
        engine::registerUiTypes();
        auto backend = std::make_unique<engine::GlBackend>();
        backend->presentToWindow = false;
        // The engine owns the render system, so render_ is valid only until h is reset.
        render_ = &h->engine().addSystem<engine::RenderSystem>(std::move(backend));
        engine::installUi(h->engine());
        engine::Screen::set(kW, kH);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp skipped or failed, when h was never made.
        if (!window_) return;
        // The engine must go while the suite's window still exists, because its renderer uses that
        // GL context.
        h.reset();
        engine::Screen::set(1280, 720);
    }
    int red(int x, int y) {
        int w = 0, hh = 0;
        std::vector<uint8_t> px;
        std::string err;
        // A failed read returns -1, which would satisfy the "dark" checks, so the failure is
        // recorded here as well.
        if (!render_->readPixels(w, hh, px, err)) {
            ADD_FAILURE() << err;
            return -1;
        }
        // Pixels are rows of four-byte RGBA with red first: red(5, 45) at width 160 reads byte (45
        // * 160 + 5) * 4 = 28820.
        return px[(static_cast<size_t>(y) * w + x) * 4];
    }

    std::unique_ptr<testing_support::Harness> h;
    engine::RenderSystem* render_ = nullptr;
    static inline std::unique_ptr<engine::SdlWindow> window_;
    static inline std::unique_ptr<testing_support::IgnoreDriverLeaks> driverLeaks_;
    static inline std::string whyNot_;
};

TEST_F(UiPicture, AnImageFilledToOneHalfIsDrawnHalfFilled) {
    halfBar(0.5f, engine::FillMethod::Horizontal);
    h->step();
    for (int y : {5, 45, 85}) {
        EXPECT_GT(red(5, y), 200) << y;
        // The fill ends at x = 80. Sampling at 77 and 83 leaves room for how the edge pixel itself
        // is rounded.
        EXPECT_GT(red(kW / 2 - 3, y), 200) << y;
        EXPECT_LT(red(kW / 2 + 3, y), 50) << y;
        EXPECT_LT(red(kW - 5, y), 50) << y;
    }
}

TEST_F(UiPicture, ARadialFillOfOneHalfFromTheBottomCoversTheLeftHalf) {
    halfBar(0.5f, engine::FillMethod::Radial);
    h->step();
    // Half a turn from the bottom passes the left side and ends at the top, so both left samples
    // are lit and both right ones stay dark.
    EXPECT_GT(red(10, 20), 200);
    EXPECT_GT(red(10, 70), 200);
    EXPECT_LT(red(150, 20), 50);
    EXPECT_LT(red(150, 70), 50);
}

}  // namespace
