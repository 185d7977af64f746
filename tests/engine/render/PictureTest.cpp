// What ends up on screen: colours of sky, lit surfaces, ambient, shadows, cameras, overlay.
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWarmUp.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/support/GlContext.h"

using engine::Color;
using engine::Light;
using engine::Material;
using engine::RenderSettings;

namespace {

constexpr Color kBlue{0.2f, 0.4f, 0.9f, 1};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kGreen{0.1f, 0.8f, 0.2f, 1};

bool near(Rgb p, Color c, int tolerance = 3) {
    return std::abs(p.r - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
           std::abs(p.g - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
           std::abs(p.b - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
}

::testing::AssertionResult isReddish(Rgb p) {
    if (p.r > 120 && p.g < 60 && p.b < 60) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << p.r << "," << p.g << "," << p.b << " is not red";
}

int diff(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

class PictureTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        RenderSettings::setSkybox(flatSky(kBlue));
        addCamera();
        // Sun from behind the camera, lighting the cube's near face head-on.
        auto* sun = engine::GameObject::create("Sun");
        sun->transform().setRotation(engine::Quat::lookRotation({0, 0, 1}));
        sunLight_ = sun->addComponent<engine::Light>();
        sunLight_->color = {1, 1, 1, 1};
        cube_ = addCube({0, 0, 5}, Material::make(kRed));
    }
    Rgb centre() { return pixel(kWidth / 2, kHeight / 2); }
    Rgb corner() { return pixel(0, 0); }
    // A second hidden window like the fixture's own, whose context becomes current.
    static engine::WindowOptions anotherWindow() {
        engine::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.gles = testing_support::testsOnGles();
        return o;
    }

  public:
    engine::Light* sunLight_ = nullptr;
    engine::GameObject* cube_ = nullptr;
};

TEST_F(PictureTest, RedCubeInFrontOfBlueSky) {
    frame();
    EXPECT_TRUE(isReddish(centre()));
    EXPECT_TRUE(near(corner(), kBlue)) << corner().r << "," << corner().g << "," << corner().b;
}

TEST_F(PictureTest, SkyAmbientAndMaterialListChangeThePicture) {
    struct Case {
        const char* name;
        std::function<void(PictureTest&)> change;
        bool atCentre;  // which pixel must change
        std::function<bool(Rgb)> expect;
    };
    const Case cases[] = {
        {"another sky material", [](PictureTest&) { RenderSettings::setSkybox(flatSky(kGreen)); }, false,
         [](Rgb p) { return near(p, kGreen); }},
        {"no sky: the camera's background colour", [](PictureTest&) { RenderSettings::setSkybox(nullptr); },
         false, [](Rgb p) { return near(p, engine::Camera{}.backgroundColor); }},
        {"horizon ambient lights the facing side",
         [](PictureTest&) {
             RenderSettings::setAmbientEquatorColor({1, 1, 1, 1});
         },
         true, [](Rgb p) { return p.r > 240; }},
        {"a swapped material list recolours the cube",
         [](PictureTest& t) {
             t.cube_->getComponent<engine::MeshRenderer>()->setMaterials({Material::make(kGreen)});
         },
         true, [](Rgb p) { return p.g > 80 && p.r < 40; }},
        {"a repaint shows a green texture's shading in the material's blue",
         [](PictureTest& t) {
             const uint8_t green[4] = {40, 200, 40, 255};
             auto m = Material::make(kBlue);
             m->texture = engine::Texture::fromPixels(1, 1, green);
             m->repaint = true;
             t.cube_->getComponent<engine::MeshRenderer>()->setMaterials({m});
         },
         true, [](Rgb p) { return p.b > 80 && p.b > 2 * p.g && p.b > 2 * p.r; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings::setSkybox(flatSky(kBlue));
        RenderSettings::setAmbient({0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1});
        sunLight_->intensity = 0.3f;
        cube_->getComponent<engine::MeshRenderer>()->setMaterials({Material::make(kRed)});
        frame();
        Rgb before = c.atCentre ? centre() : corner();
        c.change(*this);
        frame();
        Rgb after = c.atCentre ? centre() : corner();
        EXPECT_GT(diff(before, after), 20);
        EXPECT_TRUE(c.expect(after)) << after.r << "," << after.g << "," << after.b;
    }
}

TEST_F(PictureTest, AmbientComesFromAboveOnTopFacesAndFromBelowOnBottomFaces) {
    sunLight_->intensity = 0;
    cube_->getComponent<engine::MeshRenderer>()->setMaterials({Material::make({1, 1, 1, 1})});
    auto* cam = engine::Camera::main();
    struct Case {
        const char* name;
        float cameraY, pitch;  // looking down at the top face or up at the bottom one
        Color sky, ground;
        Color expected;
    };
    const Case cases[] = {
        {"top face takes the sky colour",
         5,
         90,
         {0.8f, 0.2f, 0.2f, 1},
         {0.2f, 0.2f, 0.8f, 1},
         {0.8f, 0.2f, 0.2f, 1}},
        {"bottom face takes the ground colour",
         -5,
         -90,
         {0.8f, 0.2f, 0.2f, 1},
         {0.2f, 0.2f, 0.8f, 1},
         {0.2f, 0.2f, 0.8f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->transform().setPosition({0, c.cameraY, 5});
        cam->transform().setEulerAngles({c.pitch, 0, 0});
        RenderSettings::setAmbient(c.sky, {0.5f, 0.5f, 0.5f, 1}, c.ground);
        frame();
        EXPECT_TRUE(near(centre(), c.expected, 4)) << centre().r << "," << centre().g << "," << centre().b;
    }
}

TEST_F(PictureTest, SunCastsAShadowOnTheGround) {
    auto* ground = engine::GameObject::create("Ground");
    auto* gr = ground->addComponent<engine::MeshRenderer>();
    gr->setMesh(engine::Mesh::plane());
    gr->setMaterial(Material::make({0.8f, 0.8f, 0.8f, 1}));
    ground->transform().setPosition({0, -0.5f, 5});
    auto* cam = engine::Camera::main();
    cam->transform().setPosition({0, 6, -2});
    cam->transform().lookAt({0, 0, 6});
    sunLight_->transform().setEulerAngles(
        {35, 200, 0});  // low, from beyond the cube: the shadow falls towards the camera
    sunLight_->shadowStrength = 1;

    auto capture = [&] {
        frame();
        std::vector<Rgb> img;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) img.push_back(pixel(x, y));
        return img;
    };
    sunLight_->shadows = true;
    auto withShadow = capture();
    sunLight_->shadows = false;
    auto without = capture();
    // Frames without shadows keep the map they had: the next frame with shadows draws it afresh.
    sunLight_->shadows = true;
    auto again = capture();
    int changed = 0;
    for (size_t i = 0; i < withShadow.size(); ++i)
        if (std::abs(again[i].r - withShadow[i].r) + std::abs(again[i].g - withShadow[i].g) +
                std::abs(again[i].b - withShadow[i].b) >
            6)
            ++changed;
    EXPECT_EQ(changed, 0) << "the shadow differs after a frame without shadows";
    int darker = 0, brighter = 0;
    for (size_t i = 0; i < withShadow.size(); ++i) {
        int d = (without[i].r + without[i].g + without[i].b) -
                (withShadow[i].r + withShadow[i].g + withShadow[i].b);
        if (d > 60) ++darker;
        if (d < -6) ++brighter;
    }
    EXPECT_GT(darker, 100) << "no shadow under the cube";
    EXPECT_EQ(brighter, 0) << "shadows only ever darken";
}

// A lamp in front of the cube's near face, in the dark: the face shows the lamp's falloff at its
// distance times its cone, as the light choice on the CPU reckons them.
TEST_F(PictureTest, PointAndSpotLampsLightAFaceByTheirFalloffAndCone) {
    sunLight_->intensity = 0;
    RenderSettings::setAmbient({0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1});
    cube_->getComponent<engine::MeshRenderer>()->setMaterials({Material::make({1, 1, 1, 1})});
    auto* o = engine::GameObject::create("Lamp");
    auto* lamp = o->addComponent<engine::Light>();
    lamp->color = {1, 1, 1, 1};
    lamp->range = 4;
    auto falloff = [](float q) { return (1 - q * q) * (1 - q * q) / (1 + 4 * q * q); };
    auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    // A 60-degree spot fades from cos 30 degrees to full at cos 21 degrees (0.7 of the half angle).
    float c25 = std::cos(25 * engine::kDeg2Rad), c30 = std::cos(30 * engine::kDeg2Rad),
          c21 = std::cos(21 * engine::kDeg2Rad);
    struct Case {
        const char* name;
        int kind;
        float distance;  // from the face, on the view axis
        float aim;       // spot: degrees its axis turns away from the face, about the vertical
        float expected;  // brightness of the face's centre, 0..1
    };
    const Case cases[] = {
        {"point, halfway to its reach", Light::kPoint, 2, 0, falloff(0.5f)},
        {"point, near", Light::kPoint, 1, 0, falloff(0.25f)},
        {"spot aimed at the face", Light::kSpot, 2, 0, falloff(0.5f)},
        {"spot turned so the face is in its soft edge", Light::kSpot, 2, 25,
         falloff(0.5f) * smooth((c25 - c30) / (c21 - c30))},
        {"spot aimed away", Light::kSpot, 2, 180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lamp->kind = c.kind;
        lamp->spotAngle = 60;
        o->transform().setPosition({0, 0, 4.5f - c.distance});
        o->transform().setEulerAngles({0, c.aim, 0});
        frame();
        // The four pixels round the view's centre: one alone sits half a pixel off the axis, a
        // good part of a degree from the lamp, and the soft edge changes fast.
        int sum = 0;
        for (int y : {kHeight / 2 - 1, kHeight / 2})
            for (int x : {kWidth / 2 - 1, kWidth / 2}) sum += pixel(x, y).g;
        EXPECT_NEAR(sum / 4.0f, c.expected * 255, 4);
    }
}

TEST_F(PictureTest, TheEnabledCameraOfHighestDepthTakesThePictureOver) {
    addCube({50, 0, 5}, Material::make(kGreen, Material::Shader::Unlit));
    auto* cut = addCamera({50, 0, 0});
    cut->getComponent<engine::Camera>()->depth = 5;
    frame();
    EXPECT_TRUE(centre().g > 150 && centre().r < 60) << "the cut-scene camera is on top";
    cut->setActive(false);
    frame();
    EXPECT_TRUE(isReddish(centre())) << "the gameplay camera is back";
}

TEST_F(PictureTest, OverlayDrawsInScreenPixelsFromTheTopLeftWithinTheClip) {
    frame();
    struct Case {
        const char* name;
        std::function<void()> draw;
        int x, y;
        bool yellow;
    };
    const Color yellow{1, 1, 0, 1};
    const Case cases[] = {
        {"inside a quad at the top-left", [&] { engine::Draw2D::quad(0, 0, 20, 10, yellow); }, 5, 3, true},
        {"below that quad", [&] { engine::Draw2D::quad(0, 0, 20, 10, yellow); }, 5, 80, false},
        {"inside the clip",
         [&] {
             engine::Draw2D::setClip(0, 0, 10, 10);
             engine::Draw2D::quad(0, 0, 40, 40, yellow);
             engine::Draw2D::clearClip();
         },
         5, 5, true},
        {"outside the clip",
         [&] {
             engine::Draw2D::setClip(0, 0, 10, 10);
             engine::Draw2D::quad(0, 0, 40, 40, yellow);
             engine::Draw2D::clearClip();
         },
         15, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw();
        frame();
        EXPECT_EQ(near(pixel(c.x, c.y), yellow), c.yellow);
    }
}

// The muzzle-flash case: one material, its colour times the renderer's tint; a see-through tint
// blends over whatever is drawn behind, the sky or an opaque mesh.
TEST_F(PictureTest, TintMultipliesTheColourAndASeeThroughTintBlendsOverWhatIsBehind) {
    const Color white{1, 1, 1, 1}, tint{0.2f, 0.8f, 0.4f, 1};
    auto* front = cube_->getComponent<engine::MeshRenderer>();
    front->setMaterial(Material::make(white, Material::Shader::Unlit));
    auto* behind = addCube({0, 0, 9}, Material::make(kGreen, Material::Shader::Unlit));
    behind->transform().setLocalScale({3, 3, 1});
    auto half = [](Color a, Color b) { return Color{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1}; };
    struct Case {
        const char* name;
        Color tint;
        bool behindShown;
        Color expected;
    };
    const Case cases[] = {
        {"opaque tint", tint, true, tint},
        {"half see-through over the sky", {1, 1, 1, 0.5f}, false, half(white, kBlue)},
        {"half see-through over a mesh drawn behind", {1, 1, 1, 0.5f}, true, half(white, kGreen)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front->tint = c.tint;
        behind->setActive(c.behindShown);
        frame();
        Rgb p = centre();
        EXPECT_TRUE(near(p, c.expected, 4)) << p.r << "," << p.g << "," << p.b;
    }
}

// The player's render scale: the 3D scene drawn smaller and stretched over the whole window,
// the overlay on top at full size (its edges stay on the window's pixels).
TEST_F(PictureTest, RenderScaleStretchesTheSceneAndLeavesTheOverlaySharp) {
    // Stretching blends the cube's edge with the sky: a pixel counts where red outweighs blue.
    auto reddish = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += pixel(x, y).r > pixel(x, y).b ? 1 : 0;
        return n;
    };
    // Pixels neither sky nor cube: only a stretched picture has them, along the cube's edge.
    auto blended = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += !near(pixel(x, y), kBlue, 8) && !isReddish(pixel(x, y)) ? 1 : 0;
        return n;
    };
    frame();
    int full = reddish();
    EXPECT_EQ(blended(), 0);
    const Color yellow{1, 1, 0, 1};
    for (float scale : {0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        engine::RenderSystem::renderScale = scale;
        frame();
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        std::string error;
        ASSERT_TRUE(render_->readPixels(w, h, px, error)) << error;
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_GT(blended(), 0) << "the scene is drawn smaller and stretched";
        EXPECT_NEAR(reddish(), full, full * 0.25)
            << "the cube fills the same part of the window, give or take a pixel";
        engine::Draw2D::quad(0, 0, 21, 11, yellow);
        frame();
        EXPECT_TRUE(near(corner(), yellow));
        EXPECT_TRUE(near(pixel(20, 10), yellow));
        EXPECT_FALSE(near(pixel(21, 5), yellow, 40));
        EXPECT_FALSE(near(pixel(5, 11), yellow, 40));
    }
}

TEST_F(PictureTest, MissingTextureShowsThePlaceholderAndLogsOnce) {
    engine::Log::clear();
    auto m = Material::make({1, 1, 1, 1}, Material::Shader::Unlit);
    m->texture = engine::Texture::load("textures/no-such-file.png");
    engine::Texture::load("textures/no-such-file.png");
    cube_->getComponent<engine::MeshRenderer>()->setMaterials({m});
    frame();
    Rgb c = centre();
    EXPECT_TRUE(near(c, {1, 0, 1, 1}, 3) || near(c, {20 / 255.0f, 20 / 255.0f, 20 / 255.0f, 1}, 3))
        << c.r << "," << c.g << "," << c.b;
    int lines = 0;
    for (auto& l : engine::Log::lines()) lines += l.find("no-such-file.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(PictureTest, LostContextIsRebuiltOnTheNextFrame) {
    frame();
    Rgb before = centre();
    render_->backend()->contextLost();
    frame();
    EXPECT_EQ(diff(before, centre()), 0);
}

// Once uploaded, a texture from a file lets its pixels go; they come back from the file when
// asked for or when the context is rebuilt, and a file gone by then shows the placeholder.
TEST_F(PictureTest, UploadedFileTextureIsReadAgainFromItsFile) {
    std::string file = harness_->dataDir() + "/green.png";
    std::vector<uint8_t> green;
    for (int i = 0; i < 8 * 8; ++i) green.insert(green.end(), {0, 255, 0, 255});
    std::string error;
    ASSERT_TRUE(engine::PngWriter::write(file, 8, 8, green, error)) << error;
    auto m = Material::make({1, 1, 1, 1}, Material::Shader::Unlit);
    m->texture = engine::Texture::load(file);
    cube_->getComponent<engine::MeshRenderer>()->setMaterials({m});
    frame();
    Rgb shown = centre();
    EXPECT_TRUE(near(shown, {0, 1, 0, 1}, 3)) << shown.r << "," << shown.g << "," << shown.b;
    EXPECT_EQ(m->texture->pixels(), green);

    render_->backend()->contextLost();
    frame();
    EXPECT_EQ(diff(shown, centre()), 0);

    std::filesystem::remove(file);
    engine::Log::clear();
    render_->backend()->contextLost();
    frame();
    frame();
    Rgb c = centre();  // the checker, filtered as the lost texture was: magenta and dark, blended
    EXPECT_TRUE(c.g < c.r && std::abs(c.r - c.b) < 0.02f) << c.r << "," << c.g << "," << c.b;
    int lines = 0;
    for (auto& l : engine::Log::lines()) lines += l.find("green.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// A texture far smaller on screen than its pixels is drawn from its smallest levels: every one
// of them there, of sizes that are not powers of two too, or the texture is incomplete and draws
// black. A checker of single pixels averages to grey.
TEST_F(PictureTest, ATextureShrunkOnScreenShowsTheMeanOfItsPixels) {
    for (auto [w, h] : {std::pair{8, 8}, std::pair{6, 10}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<uint8_t> checker;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t v = (x + y) % 2 ? 255 : 0;
                checker.insert(checker.end(), {v, v, v, 255});
            }
        auto m = Material::make({1, 1, 1, 1}, Material::Shader::Unlit);
        m->texture = engine::Texture::fromPixels(w, h, checker.data());
        m->tiling = {200, 200};
        cube_->getComponent<engine::MeshRenderer>()->setMaterials({m});
        frame();
        Rgb c = centre();
        EXPECT_TRUE(std::abs(c.r - 128) < 24 && std::abs(c.g - 128) < 24) << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(PictureTest, WarmingUpDrawsNothingThatShows) {
    // Every kind of warm-up draw: the cube lit and skinned, a glow, a sprite, a sky.
    auto warmEverything = [&] {
        auto* warm = render_->warmUp();
        ASSERT_NE(warm, nullptr);
        warm->forget();
        auto glow = Material::make(kGreen);
        glow->transparent = glow->additive = true;
        auto* mr = cube_->getComponent<engine::MeshRenderer>();
        auto materials = mr->sharedMaterials();
        warm->add(*mr, false);
        warm->add(*mr, true);
        mr->setMaterials({glow});
        warm->add(*mr, false);
        mr->setMaterials(materials);
        warm->addSprite(engine::Texture::placeholder(), true);
        warm->addSky(flatSky(kGreen));
        EXPECT_GT(warm->pending(), 0u);
        EXPECT_TRUE(warm->step(*render_->backend(), std::chrono::steady_clock::time_point::max()));
    };
    // Before the first frame (a level entered directly), then between frames (a loading screen).
    warmEverything();
    frame();
    Rgb before = centre(), sky = corner();
    EXPECT_TRUE(isReddish(before));
    EXPECT_TRUE(near(sky, kBlue));
    warmEverything();
    EXPECT_EQ(diff(before, centre()), 0) << "the last frame is still there to read";
    frame();
    EXPECT_EQ(diff(before, centre()), 0);
    EXPECT_EQ(diff(sky, corner()), 0);
}

TEST_F(PictureTest, ScreenshotIsThePngOfTheLastFrame) {
    frame();
    std::string file = harness_->dataDir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(render_->saveScreenshot(file, error)) << error;
    auto img = engine::Texture::load(file);
    ASSERT_FALSE(img->isPlaceholder());
    ASSERT_EQ(img->width(), kWidth);
    ASSERT_EQ(img->height(), kHeight);
    const uint8_t* p = &img->pixels()[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_EQ(diff({p[0], p[1], p[2]}, centre()), 0);
    EXPECT_FALSE(render_->saveScreenshot(harness_->dataDir() + "/no/such/dir/shot.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// Shown in a window, frames are drawn straight into its back buffer: the same picture, no copy,
// and nothing claims to read back what the swap takes away. Screenshot runs keep their frames.
TEST_F(PictureTest, FramesGoStraightToTheWindowUnlessKept) {
    frame();
    Rgb kept[] = {centre(), corner()};
    auto* gl = static_cast<engine::GlBackend*>(render_->backend());
    gl->presentToWindow = true;
    auto windowPixel = [](int x, int y) {
        uint8_t p[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgb{p[0], p[1], p[2]};
    };
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        engine::RenderSystem::renderScale = scale;
        frame();
        EXPECT_LE(diff(windowPixel(kWidth / 2, kHeight / 2), kept[0]), 2);
        EXPECT_LE(diff(windowPixel(0, 0), kept[1]), 2);
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        std::string error;
        EXPECT_FALSE(render_->readPixels(w, h, px, error));
        EXPECT_NE(error.find("not kept"), std::string::npos) << error;
    }
    engine::RenderSystem::renderScale = 1;
    gl->keepFrames = true;
    frame();
    EXPECT_EQ(diff(centre(), kept[0]), 0);
    EXPECT_LE(diff(windowPixel(kWidth / 2, kHeight / 2), kept[0]), 2) << "and still shown";
}

// A window without a depth buffer of its own cannot take the scene straight: its frames are kept.
TEST_F(PictureTest, AWindowWithoutDepthKeepsItsFrames) {
    harness_.reset();
    engine::WindowOptions o = anotherWindow();
    o.depthBuffer = false;
    std::string error;
    auto flat = engine::SdlWindow::open(o, error);
    ASSERT_TRUE(flat) << error;
    SetUp();
    static_cast<engine::GlBackend*>(render_->backend())->presentToWindow = true;
    frame();
    EXPECT_TRUE(isReddish(centre()));
    EXPECT_TRUE(near(corner(), kBlue));
    harness_.reset();
    flat.reset();
    window_->restoreContext(error);
}

// A pose blended on the CPU changes the vertices in place; the next frame draws the new shape.
TEST_F(PictureTest, VerticesChangedInPlaceAreDrawnAnew) {
    auto mesh = engine::Mesh::box();
    cube_->getComponent<engine::MeshRenderer>()->setMesh(mesh);
    frame();
    EXPECT_TRUE(isReddish(centre()));
    for (auto& v : mesh->vertices) v.position.x += 3;
    mesh->computeBounds();
    mesh->verticesChanged();
    frame();
    EXPECT_TRUE(near(centre(), kBlue)) << "the box moved aside";
    for (auto& v : mesh->vertices) v.position.x -= 3;
    mesh->computeBounds();
    mesh->verticesChanged();
    frame();
    EXPECT_TRUE(isReddish(centre()));
}

TEST_F(PictureTest, SharedMeshesDrawAgainInANewContext) {
    frame();
    Rgb before = centre();
    // A new window brings a new context (made current), with a fresh engine and backend; the
    // process-wide Box mesh still holds the old context's GPU copy.
    harness_.reset();
    std::string error;
    auto second = engine::SdlWindow::open(anotherWindow(), error);
    ASSERT_TRUE(second) << error;
    SetUp();
    frame();
    EXPECT_EQ(diff(before, centre()), 0);
    harness_.reset();
    second.reset();
    window_->restoreContext(error);
}

namespace {

int cachedPrograms() {
    std::error_code ec;
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(engine::Paths::cacheDir() + "/programs", ec))
        n += e.path().extension() == ".bin" ? 1 : 0;
    return n;
}

// Links the backend's programs now, as its first frame would.
void linkPrograms() {
    engine::GlBackend b;
    b.presentToWindow = false;
    b.draw(engine::RenderFrame{});
}

}  // namespace

// Programs are compiled once and kept as the driver's binaries: the next backend takes them from
// the cache folder and draws the same picture with them.
TEST_F(PictureTest, LinkedProgramsComeBackFromTheCacheAndDrawTheSame) {
    ASSERT_EQ(cachedPrograms(), 0);
    linkPrograms();
    int stored = cachedPrograms();
    if (stored == 0) GTEST_SKIP() << "this driver hands back no program binaries";
    int before = engine::ProgramCache::loaded();
    frame();
    EXPECT_EQ(engine::ProgramCache::loaded() - before, stored);
    EXPECT_TRUE(isReddish(centre()));
    EXPECT_TRUE(near(corner(), kBlue)) << corner().r << "," << corner().g << "," << corner().b;
}

// A cached binary that is damaged or that the driver turns down is compiled again, and the
// fresh binary replaces it.
TEST_F(PictureTest, DamagedOrRefusedProgramBinariesAreCompiledAgain) {
    linkPrograms();
    int stored = cachedPrograms();
    if (stored == 0) GTEST_SKIP() << "this driver hands back no program binaries";
    struct Case {
        const char* damage;
        void (*apply)(std::vector<char>&);
    };
    const Case cases[] = {
        {"a flipped byte", [](std::vector<char>& f) { f.back() = static_cast<char>(f.back() ^ 0x5a); }},
        {"cut short", [](std::vector<char>& f) { f.resize(10); }},
        {"empty", [](std::vector<char>& f) { f.clear(); }},
        // Sound on disk, but in a format no driver knows: the driver refuses it.
        {"a format the driver refuses", [](std::vector<char>& f) { f[4] = f[5] = f[6] = f[7] = 0x7f; }},
    };
    for (const Case& c : cases) {
        for (auto& e : std::filesystem::directory_iterator(engine::Paths::cacheDir() + "/programs")) {
            std::vector<char> bytes;
            {
                std::ifstream in(e.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            c.apply(bytes);
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        int before = engine::ProgramCache::loaded();
        linkPrograms();
        EXPECT_EQ(engine::ProgramCache::loaded() - before, 0) << c.damage;
        before = engine::ProgramCache::loaded();
        linkPrograms();
        EXPECT_EQ(engine::ProgramCache::loaded() - before, stored)
            << c.damage << ": the fresh binaries are kept";
    }
    frame();
    EXPECT_TRUE(isReddish(centre()));
}
