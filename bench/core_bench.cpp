// Costs of the engine core's hot paths: frame dispatch, events, routines, prefab spawning.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "tests/support/Harness.h"

namespace {

// The override does almost nothing, so the time measured is mainly the cost of reaching it.
struct Ticking : engine::Behaviour {
    int ticks = 0;
    void update() override { ++ticks; }
};
// Overrides nothing, so it shows what a behaviour without an update adds to a frame.
struct Idle : engine::Behaviour {};

// One frame with 10,000 behaviours, 1,000 of which override update.
void BM_UpdateDispatch(benchmark::State& state) {
    testing_support::Harness h;
    for (int i = 0; i < 10000; ++i) {
        auto* o = engine::GameObject::create("b");
        if (i % 10 == 0)
            o->addComponent<Ticking>();
        else
            o->addComponent<Idle>();
    }
    // An untimed frame first, so that work done only on the new objects' first frame stays out of
    // the figures.
    h.step();
    for (auto _ : state) h.step();
    // Items are update calls, not objects: i % 10 == 0 picks 1,000 of the 10,000. Change the two
    // together.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

struct Owner {
    using Tick = engine::Event<Owner, int>;
    // Static, so one event is shared by every run of the benchmark and outlives the subscribers of
    // each.
    static inline Tick OnTick;
    static void raise(int v) { Owner::OnTick.raise(v); }
};
struct Sub {
    long sum = 0;
    void on(int v) { sum += v; }
};

void BM_EventRaise(benchmark::State& state) {
    // Sized once and never grown, because the subscriptions below take the address of each
    // element.
    std::vector<Sub> subs(static_cast<size_t>(state.range(0)));
    // Declared after subs and so destroyed before it, while the subscribers it refers to still
    // exist.
    engine::Subscriptions held;
    for (auto& s : subs) held.add(Owner::OnTick, &s, &Sub::on);
    // One iteration is one raise reaching all the subscribers, so divide by the argument for the
    // cost of each.
    for (auto _ : state) Owner::raise(1);
    benchmark::DoNotOptimize(subs[0].sum);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10)->Arg(100);

struct Sleeper : engine::Behaviour {
    engine::Routine sleep(double s) { co_await engine::wait(s); }
};

// A frame with 10,000 routines waiting on timers that are not yet due.
void BM_WaitingRoutines(benchmark::State& state) {
    testing_support::Harness h;
    auto* s = engine::GameObject::create("s")->addComponent<Sleeper>();
    // Each routine gets its own due time, from 1e9 to 1e9 + 9999, far beyond what the timed frames
    // reach, so none finishes during the run.
    for (int i = 0; i < 10000; ++i) s->startRoutine(s->sleep(1e9 + i));
    for (auto _ : state) h.step();
    state.counters["routines"] = static_cast<double>(h.engine().scheduler().count());
}
BENCHMARK(BM_WaitingRoutines)->Unit(benchmark::kMicrosecond);

struct Part : engine::Behaviour {
    float weight = 1;
    engine::Ref<engine::GameObject> link;
    static void describe(engine::Describe<Part>& d) {
        // These names must match the keys written by prefabOf100.
        d.field("weight", &Part::weight).field("link", &Part::link);
    }
};

// Builds the prefab text: a root and 99 children make 100 objects, each with a Part. Every child
// sets its weight to 2 and links to the root through "#root", which matches the root's id, so
// loading has references to resolve as well as values to read. The root's own Part gives no
// fields.
std::string prefabOf100() {
    std::string kids;
    for (int i = 0; i < 99; ++i) {
        // The comma goes before every child but the first, since JSON allows none after the last.
        if (i) kids += ",";
        kids += R"({"name": "p)" + std::to_string(i) +
                R"(", "components": [{"type": "Part", "weight": 2, "link": "#root"}]})";
    }
    return R"({"object": {"name": "Hundred", "id": "root", "components": [{"type": "Part"}], "children": [)" +
           kids + "]}}";
}

// Loading a 100-object prefab from its file, then spawning copies of it.
void BM_PrefabLoad(benchmark::State& state) {
    // The prefab names its component type by string, so the type is registered before anything is
    // loaded.
    engine::registerType<Part>("Part");
    testing_support::TempContent content;
    content.write("prefabs/Hundred.prefab.json", prefabOf100());
    testing_support::Harness h;
    for (auto _ : state) {
        // Empties the prefab store so that the next get has to load again; without it, later
        // iterations could time a mere lookup. The clearing is timed too.
        engine::Prefabs::clear();
        benchmark::DoNotOptimize(engine::Prefabs::get("Hundred"));
    }
}
BENCHMARK(BM_PrefabLoad)->Unit(benchmark::kMicrosecond);

void BM_PrefabInstantiate(benchmark::State& state) {
    engine::registerType<Part>("Part");
    testing_support::TempContent content;
    content.write("prefabs/Hundred.prefab.json", prefabOf100());
    testing_support::Harness h;
    // Fetched once before the loop, so loading is not timed. The loop uses this template
    // throughout and must not clear the prefabs.
    auto* tmpl = engine::Prefabs::get("Hundred");
    for (auto _ : state) {
        auto* o = engine::Instantiate(*tmpl, {0, 0, 0}, engine::Quat::identity());
        // Destroying the copy and stepping a frame are untimed; without them each iteration would
        // spawn into a scene 100 objects larger.
        state.PauseTiming();
        engine::Destroy(o);
        h.step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrefabInstantiate)->Unit(benchmark::kMicrosecond);

// The 100-object prefab spawned 100 times in one frame, then cleared away untimed.
void BM_PrefabInstantiate100(benchmark::State& state) {
    engine::registerType<Part>("Part");
    testing_support::TempContent content;
    content.write("prefabs/Hundred.prefab.json", prefabOf100());
    testing_support::Harness h;
    auto* tmpl = engine::Prefabs::get("Hundred");
    std::vector<engine::GameObject*> spawned(100);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            spawned[i] = engine::Instantiate(*tmpl, {float(i), 0, 0}, engine::Quat::identity());
        // One pause covers 100 spawns here, so the cost of stopping the timer weighs less on each
        // than in BM_PrefabInstantiate.
        state.PauseTiming();
        for (auto* o : spawned) engine::Destroy(o);
        h.step();
        state.ResumeTiming();
    }
    // Items are prefab copies: 100 an iteration, which is 100 x 100 = 10,000 objects.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PrefabInstantiate100)->Unit(benchmark::kMicrosecond);

// A scene placing the 100-object prefab 100 times, each placement built from the prefab's file.
void BM_ScenePlacing100Prefabs(benchmark::State& state) {
    engine::registerType<Part>("Part");
    testing_support::TempContent content;
    content.write("prefabs/Hundred.prefab.json", prefabOf100());
    // The scene is put together in memory once, so the loop times building from parsed JSON, not
    // composing or parsing the scene text.
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    for (int i = 0; i < 100; ++i)
        scene["objects"].push_back(
            {{"prefab", "Hundred"}, {"name", "h" + std::to_string(i)}, {"position", {i, 0, 0}}});
    testing_support::Harness h;
    for (auto _ : state) {
        engine::Built built = engine::SceneBuilder::buildScene("bench.scene.json", scene);
        if (!built) state.SkipWithError(built.error->text().c_str());
        benchmark::DoNotOptimize(built.roots.size());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ScenePlacing100Prefabs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
