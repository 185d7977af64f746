// Drawing the whole city: frames per second, draw calls and triangles per frame at phone-like and
// desktop sizes and at lower render scales, from the street, from above and over a robot battle
// (five skinned robots ahead, as the busiest level fields them), by day and at night (street and
// car lights on). Needs a display (Xvfb is fine): build/release/bench/bench_city
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemList.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SdlWindow.h"
#include "tests/support/Harness.h"

namespace {

struct View {
    const char* name;
    engine::Vec3 position, rotation;
    int robots = 0;  // enemy robots placed on the street ahead, as the busiest level fields them
};
const View kViews[] = {
    {"street", {3, 1.7f, -30}, {2, 10, 0}},
    {"above", {-30, 110, -190}, {38, 20, 0}},
    // The player's view of a robot battle: over the player's shoulder, five robots 8 to 30 m ahead.
    {"battle", {3, 4.5f, -30}, {12, 10, 0}, 5},
};
// Seeds that make the weather picker choose a sunny day and a night.
const uint32_t kWeatherSeeds[] = {7, 1};
const char* kWeatherNames[] = {"day", "night"};

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

size_t drawCalls(const engine::RenderFrame& f) {
    size_t n = f.shadow.casters.size();
    for (auto& v : f.views)
        n += v.opaque.size() + v.transparent.size() + v.billboards.size() + (f.sky ? 1 : 0);
    return n;
}

size_t triangles(const std::vector<engine::MeshBatch>& list) {
    size_t n = 0;
    for (auto& b : list) {
        const auto& sm = b.mesh->level(b.coarse);
        const auto& last = sm[b.submesh + b.submeshCount - 1];
        n += (last.firstIndex + last.indexCount - sm[b.submesh].firstIndex) / 3 * b.instanceCount;
    }
    return n;
}

// Triangles sent per frame, shadow map included: what the vertex stage pays for.
size_t triangles(const engine::RenderFrame& f) {
    size_t n = triangles(f.shadow.casters);
    for (auto& v : f.views) n += triangles(v.opaque) + triangles(v.transparent);
    return n;
}

// What the view draws, by owner (the object under one of the city's groups, numbers dropped, so
// every parked car of a model is one line; a mesh shared by several owners is counted under the first
// found) and material: where the triangles and calls go.
// Printed to stderr when CITY_BREAKDOWN is set in the environment.
std::string ownerOf(const engine::GameObject& o) {
    const engine::GameObject* top = &o;
    for (const engine::GameObject* p = o.parent(); p; top = p, p = p->parent()) {
        const std::string& n = p->name();
        if (n == "Tiles" || n == "Props" || n == "Traffic" || n == "People" || n == "StreetLights" ||
            n == "LampPosts")
            break;
    }
    std::string name = top->name();
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name;
}

void printBreakdown(const engine::RenderFrame& f, const std::string& label) {
    static std::set<std::string> printed;  // the library runs each case more than once
    if (!printed.insert(label).second) return;
    std::map<const engine::Mesh*, std::string> owners;
    engine::SystemList<engine::MeshRenderer>::shared().each([&](engine::MeshRenderer* mr) {
        if (mr->meshData()) owners.try_emplace(mr->meshData().get(), ownerOf(mr->gameObject()));
    });
    struct Line {
        size_t calls = 0, triangles = 0;
    };
    std::map<std::string, Line> lines;
    for (auto& v : f.views)
        for (const auto* list : {&v.opaque, &v.transparent})
            for (auto& b : *list) {
                auto& line = lines[owners[b.mesh] + " / " + (b.material ? b.material->name : "?")];
                ++line.calls;
                line.triangles += triangles(std::vector<engine::MeshBatch>{b});
            }
    std::fprintf(stderr, "view of %s: owner / material, draw calls, triangles\n", label.c_str());
    for (auto& [k, l] : lines) std::fprintf(stderr, "  %-40s %4zu %8zu\n", k.c_str(), l.calls, l.triangles);
}

void BM_CityFrame(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const View& view = kViews[state.range(2)];
    auto weather = static_cast<size_t>(state.range(3));
    float scale = static_cast<float>(state.range(4)) / 100.0f;  // the player's render scale
    testing_support::Harness h;
    registerAppTypes();
    engine::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    auto window = engine::SdlWindow::open(wo, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::addPhysics(h.engine());
    engine::installAnim(h.engine());
    auto backend = std::make_unique<engine::GlBackend>();
    auto* gl = backend.get();
    auto& render = h.engine().addSystem<engine::RenderSystem>(std::move(backend));
    engine::Screen::set(window->width(), window->height());
    engine::RenderSystem::renderScale = scale;
    engine::Random::seed(kWeatherSeeds[weather]);
    std::string err = h.load("City");
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto* cam = h.find("/FreeCamera");
    cam->transform().setPosition(view.position);
    cam->transform().setRotation(engine::Quat::euler(view.rotation));
    if (view.robots > 0) {
        auto* robot = engine::Prefabs::get("EnemyRobot");
        if (!robot) {
            state.SkipWithError("no EnemyRobot prefab");
            return;
        }
        engine::Vec3 ahead = cam->transform().forward();
        ahead.y = 0;
        ahead = ahead.normalized();
        engine::Vec3 side{ahead.z, 0, -ahead.x};
        for (int i = 0; i < view.robots; ++i) {
            float d = 8 + 5.5f * static_cast<float>(i), across = static_cast<float>(i % 3 - 1) * 2.5f;
            engine::Vec3 at = view.position + ahead * d + side * across;
            at.y = 0;
            engine::Instantiate(*robot, at, engine::Quat::euler({0, view.rotation.y + 180, 0}));
        }
    }
    for (int i = 0; i < 10; ++i) h.step(1);  // uploads and the first allocations
    gl->finish();
    double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        h.step(1, 1.0 / 60.0);
        gl->finish();
    }
    double cpuPerFrame = (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    const engine::RenderFrame& f = render.lastFrame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Every thread's time, the rasteriser's included: the work a frame costs, which a busy
    // machine's wall clock hides.
    state.counters["cpuMsAllThreads"] = cpuPerFrame * 1000.0;
    state.counters["drawCalls"] = static_cast<double>(drawCalls(f));
    state.counters["triangles"] = static_cast<double>(triangles(f));
    state.counters["shadowTriangles"] = static_cast<double>(triangles(f.shadow.casters));
    state.counters["renderersDrawn"] = static_cast<double>(f.drawnRenderers);
    state.counters["renderersCulled"] = static_cast<double>(f.culledRenderers);
    state.counters["lights"] = static_cast<double>(f.lights.size());
    state.SetLabel(std::string(view.name) + " " + kWeatherNames[weather] + " " + std::to_string(width) + "x" +
                   std::to_string(height) + " scale " + std::to_string(state.range(4)) + "%");
    if (std::getenv("CITY_BREAKDOWN"))
        printBreakdown(f, std::string(view.name) + " " + kWeatherNames[weather]);
    engine::RenderSystem::renderScale = 1;
}

// Width, height, view, weather, render scale in percent (below 100 at the desktop size only).
void Args(benchmark::internal::Benchmark* b) {
    for (auto [w, hgt, scale] : {std::tuple{1280, 720, 100}, std::tuple{640, 360, 100},
                                 std::tuple{1280, 720, 75}, std::tuple{1280, 720, 50}})
        for (int v = 0; v < 3; ++v)
            for (int weather = 0; weather < 2; ++weather)
                if (kViews[v].robots == 0 || scale == 100) b->Args({w, hgt, v, weather, scale});
}
BENCHMARK(BM_CityFrame)->Apply(Args)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
