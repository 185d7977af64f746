// Frame time of the render test scene scaled up: 2,000 boxes and 200 particles at 1280x720,
// drawn and finished on the GPU each iteration (frame building + drawing + present).
// Run: bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Without a display it draws through SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SdlWindow.h"

namespace {

// Tops the scene up to `target` renderers instead of adding that many, because the count includes
// those the loaded scene already has. The loop has no other exit, so each MeshRenderer must be
// counted as soon as it is added.
void addBoxes(engine::RenderSystem& rs, size_t target) {
    const char* mats[] = {"BuildingSand", "BuildingBrick", "BuildingTeal", "BuildingCream", "Roof"};
    auto box = engine::Mesh::find("Box");
    auto* root = engine::GameObject::create("Crates");
    for (int i = 0; rs.rendererCount() < target; ++i) {
        int col = i % 24, row = i / 24;
        // Columns 0 to 11 run left from x = -8 to -57.5 and columns 12 to 23 run right from 8 to
        // 57.5, leaving a strip free in the middle. Crate 30 is column 6 of row 1, so it stands at
        // x = -35, z = -7.
        float x = (col < 12 ? -8.0f - col * 4.5f : 8.0f + (col - 12) * 4.5f);
        auto* o = engine::GameObject::create("Crate", &root->transform());
        o->transform().setPosition({x, 0.75f + (i % 3) * 0.5f, static_cast<float>(row) * 3.0f - 10});
        o->transform().setEulerAngles({0, static_cast<float>(i * 37 % 90), 0});
        // The height cycles through 1.5, 2.5 and 3.5, and the y position above is half of it, so
        // change both together.
        o->transform().setLocalScale({1.5f + (i % 4) * 0.5f, 1.5f + (i % 3), 1.5f});
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->setMesh(box);
        r->setMaterial(engine::Material::find(mats[i % 5]));
    }
}

void BM_RenderTestScene(benchmark::State& state) {
    // This has to come before the window opens, since SDL picks its video driver when video
    // starts. A driver already named in the environment is kept.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::setEcho(false);
    engine::WindowOptions wo;
    // With vsync on, the swap could wait for the display and the result would show its refresh
    // interval.
    wo.vsync = false;
    std::string error;
    auto window = engine::SdlWindow::open(wo, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    // Declared after the window so that it is destroyed first, while the GL context still exists.
    engine::Engine eng;
    engine::registerRenderTypes();
    auto backend = std::make_unique<engine::GlBackend>();
    // Ownership moves to the render system below; this pointer stays for finish() and
    // rendererName().
    auto* gl = backend.get();
    auto& rs = eng.addSystem<engine::RenderSystem>(std::move(backend));
    rs.setPresenter([&] { window->swap(); });
    if (auto err = engine::SceneManager::loadNow("RenderTest")) {
        state.SkipWithError(err->text().c_str());
        return;
    }
    addBoxes(rs, 2000);
    // The smoke and its fire, tuned to hold 200 particles between them.
    auto* smoke = engine::find("/Smoke")->getComponent<engine::ParticleEmitter>();
    smoke->rate = 45;
    // With no spread in lifetime the particle count holds steady, and the two caps add up to 152 +
    // 48 = 200.
    smoke->lifetimeRandom = 0;
    smoke->maxParticles = 152;
    auto* fire = engine::find("/Smoke/Fire")->getComponent<engine::ParticleEmitter>();
    fire->lifetimeRandom = 0;
    fire->maxParticles = 48;
    for (int i = 0; i < 300; ++i) eng.frame(1.0 / 60);  // particles reach their steady count
    size_t particles = 0;
    for (auto* e : engine::find("/Smoke")->getComponentsInChildren<engine::ParticleEmitter>())
        particles += e->particleCount();
    for (auto _ : state) {
        eng.frame(1.0 / 60);
        // Waits for the GPU, so that an iteration includes the drawing and not just the issuing of
        // commands.
        gl->finish();
    }
    state.counters["renderers"] = static_cast<double>(rs.rendererCount());
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["drawn"] = static_cast<double>(rs.lastFrame().drawnRenderers);
    state.SetLabel(gl->rendererName() + " " + std::to_string(engine::Screen::width()) + "x" +
                   std::to_string(engine::Screen::height()));
}
BENCHMARK(BM_RenderTestScene)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
