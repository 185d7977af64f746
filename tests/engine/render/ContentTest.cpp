// Materials, textures and the render test scene as content.
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using engine::Material;

TEST(MaterialTest, DocumentsReadEveryKeyAndFaultsSayWhere) {
    std::string error;
    // The document names no shader, yet the material must come out lit, so lit is the default.
    auto m =
        Material::fromJson("Glass", R"({ "color": [0.5, 0.6, 0.7, 0.4], "transparent": true, "additive": true,
        "emissive": "#ff8000", "tiling": [2, 3], "castShadows": false, "repaint": true })",
                           error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->color, (engine::Color{0.5f, 0.6f, 0.7f, 0.4f}));
    EXPECT_TRUE(m->transparent && m->additive && m->lit() && !m->castShadows && m->repaint);
    // The green byte of #ff8000 is hex 80, which is 128, so the channel is 128 / 255, about 0.502.
    EXPECT_NEAR(m->emissive.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m->tiling, (engine::Vec2{2, 3}));

    struct Case {
        const char* text;
        const char* error;
    };
    // Faults start with the path of the offending key, except when the document is not an object
    // at all. In the last case each value is acceptable by itself, but the chosen shader requires
    // a key that is absent.
    const Case cases[] = {
        {"[1, 2]", "expected a JSON object"},
        {R"({ "colour": "#ffffff" })", "/colour: unknown key"},
        {R"({ "shader": "toon" })", "/shader: expected"},
        {R"({ "color": "red" })", "/color:"},
        {R"({ "transparent": 1 })", "/transparent: expected true or false"},
        {R"({ "repaint": "yes" })", "/repaint: expected true or false"},
        {R"({ "shader": "skyTexture" })", "/texture: a skyTexture material needs a texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Material::fromJson("X", c.text, error), nullptr);
        // Only a fragment has to appear, so the rest of the wording may change without breaking
        // the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MaterialTest, MissingOrFaultyFilesGiveThePlaceholderAndOneLogLine) {
    testing_support::TempContent content;
    content.write("materials/Broken.material.json", R"({ "shader": 3 })");
    engine::Log::setEcho(false);
    // The counts below cover the whole log, so lines left by earlier tests must go first.
    engine::Log::clear();
    // The second round repeats both lookups: it must return the same placeholder but add no log
    // line, which keeps each count at 1 instead of 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Material::find("Nowhere"), Material::placeholder());
        EXPECT_EQ(Material::find("Broken"), Material::placeholder());
    }
    int nowhere = 0, broken = 0;
    for (auto& l : engine::Log::lines()) {
        // Each comparison adds 0 or 1, so the sums are numbers of matching lines. The Broken
        // pattern also requires the faulty key to be named.
        nowhere += l.find("Nowhere.material.json") != std::string::npos;
        broken += l.find("Broken.material.json: /shader") != std::string::npos;
    }
    EXPECT_EQ(nowhere, 1);
    EXPECT_EQ(broken, 1);
}

TEST(TextureTest, PixelsAreCopiedAndBadImagesBecomeThePlaceholder) {
    uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two pixels by one at four bytes each use exactly the 8 bytes of px.
    auto t = engine::Texture::fromPixels(2, 1, px);
    // Changing the source afterwards exposes a texture that merely kept the pointer: it would read
    // 99 here, not 1.
    px[0] = 99;
    EXPECT_EQ(t->pixels()[0], 1);
    EXPECT_EQ(t->width(), 2);

    testing_support::TempContent content;
    // The file exists but cannot be decoded, which is a different failure from a missing file.
    content.write("textures/garbage.png", "this is not an image");
    engine::Log::setEcho(false);
    engine::Log::clear();
    EXPECT_TRUE(engine::Texture::load("textures/garbage.png")->isPlaceholder());
    EXPECT_TRUE(engine::Texture::fromPixels(0, 4, px)->isPlaceholder());
    EXPECT_TRUE(engine::Log::contains("garbage.png"));
    auto p = engine::Texture::placeholder();
    EXPECT_FALSE(p->linear) << "the checker stays crisp";
}

class RenderSceneTest : public RenderTest {};

TEST_F(RenderSceneTest, TheRenderTestSceneLoadsAndEveryRendererHasItsMesh) {
    // The checks at the end look for complaints anywhere in the log, so it must hold only what
    // this scene causes.
    engine::Log::clear();
    // load returns the error text, and an empty string means success.
    ASSERT_EQ(harness_.load("RenderTest"), "");
    // Thirty frames give the smoke emitter time to release particles before they are counted
    // below.
    harness_.step(30);
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_GT(render_->rendererCount(), 20u);
    for (auto* o : {harness_.find("/Robot"), harness_.find("/City/Building0")}) {
        ASSERT_NE(o, nullptr);
        auto* r = o->getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(r && r->meshData());
        EXPECT_EQ(r->meshData()->submeshes.size(), 3u);
        // A material that cannot be found or read is replaced by the shared placeholder, so
        // comparing pointers is enough to spot one.
        for (auto& m : r->sharedMaterials()) EXPECT_NE(m, Material::placeholder());
    }
    EXPECT_GT(harness_.find("/Smoke")->getComponent<engine::ParticleEmitter>()->particleCount(), 0u);
    EXPECT_FALSE(engine::Log::contains("placeholder")) << "the scene's content is complete";
    EXPECT_FALSE(engine::Log::contains("draws nothing"));
}

TEST_F(RenderSceneTest, UnknownMeshNamesDrawNothingAndSaySo) {
    testing_support::TempContent content;
    // The camera object is needed because the checks below read a view. The unknown mesh is not a
    // load error: loading still returns an empty string and the fault appears only in the log.
    content.write("scenes/Odd.scene.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "Teapot" } ] },
        { "name": "C", "components": [ { "type": "Camera" } ] } ] })");
    engine::Log::clear();
    ASSERT_EQ(harness_.load("Odd"), "");
    harness_.step();
    EXPECT_TRUE(engine::Log::contains("unknown mesh \"Teapot\""));
    // This must stop the test on failure, since the next line indexes the first view.
    ASSERT_EQ(render_->lastFrame().views.size(), 1u);
    EXPECT_TRUE(render_->lastFrame().views[0].opaque.empty());
}
