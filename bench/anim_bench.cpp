// Per-frame cost of characters animating: each has a 75-joint skeleton (the mech's size), an
// Animator blending two locomotion clips and a clip event per loop; the frame includes the
// engine's loop, pose blending, matrices and event delivery.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/core/Describe.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kJoints = 75;
constexpr int kKeys = 30;

// Receives the clips' event: the operation name "Step" given here must match the function name
// that clip() writes into its events.
class StepCounter : public engine::Behaviour {
  public:
    static void describe(engine::Describe<StepCounter>& d) { d.op("Step", &StepCounter::step); }
    void step() { ++steps; }
    int steps = 0;
};

// Builds the joints as a binary tree: joint 0 is the root with parent -1, and joint i hangs from
// (i - 1) / 2, so 1 and 2 hang from 0, 3 and 4 from 1. Parents come before their children, and the
// inverse bind is computed once all joints are in.
std::shared_ptr<engine::SkinnedMeshData> skeleton() {
    auto m = std::make_shared<engine::SkinnedMeshData>();
    for (int i = 0; i < kJoints; ++i)
        m->skeleton.joints.push_back(
            {"j" + std::to_string(i), i == 0 ? -1 : (i - 1) / 2, {{0, 0.3f, 0}, {}, {1, 1, 1}}});
    m->skeleton.computeInverseBind();
    return m;
}

// Makes a looping clip of length 1 whose track names, "j0" to "j74", match the joints of
// skeleton(). The phase shifts only the first rotation angle, which is enough to make the two
// clips differ.
nlohmann::json clip(float phase) {
    nlohmann::json tracks = nlohmann::json::object();
    for (int j = 0; j < kJoints; ++j) {
        nlohmann::json rot = nlohmann::json::array(), pos = nlohmann::json::array();
        for (int k = 0; k < kKeys; ++k) {
            // Keys run from 0 to 29/30; one at 1 would only repeat the first, since 6.28 is about
            // a full turn.
            float t = float(k) / kKeys;
            rot.push_back({t, {20 * std::sin(6.28f * t + phase + j), 10 * std::cos(6.28f * t + j), 0}});
            pos.push_back({t, {0, 0.3f + 0.01f * std::sin(6.28f * t), 0}});
        }
        tracks["j" + std::to_string(j)] = {{"rotation", rot}, {"position", pos}};
    }
    return {{"wrap", "loop"},
            {"length", 1},
            {"tracks", tracks},
            {"events", {{{"time", 0.5}, {"function", "Step"}}}}};
}

void charactersAnimating(benchmark::State& state) {
    testing_support::Harness h;
    testing_support::TempContent content;
    engine::registerAnimTypes();
    engine::registerType<StepCounter>("StepCounter");
    engine::installAnim(h.engine());
    // The benchmark body runs afresh for each count with its own temporary content, so assets
    // cached by an earlier run must not be reused.
    engine::ClipSet::clearCache();
    engine::AnimatorController::clearCache();
    content.write("anim/clips/walk.clip.json", clip(0).dump());
    content.write("anim/clips/run.clip.json", clip(1).dump());
    content.write(
        "anim/bench.clipset.json",
        R"({"clips": {"walk": {"clip": "anim/clips/walk.clip.json"}, "run": {"clip": "anim/clips/run.clip.json"}}})");
    content.write("anim/bench.controller.json", R"({"parameters": [{"name": "AxisY", "type": "float"}],
        "states": [{"name": "Locomotion", "blend": {"parameter": "AxisY", "motions": [
            {"threshold": 0, "clip": "walk"}, {"threshold": 1, "clip": "run"}]}}]})");
    auto data = skeleton();
    auto set = engine::ClipSet::find("bench");
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* o = engine::GameObject::create("Character" + std::to_string(i));
        o->addComponent<StepCounter>();
        o->addComponent<engine::SkinnedModel>()->setData(data);
        auto* a = o->addComponent<engine::Animator>();
        a->setClipSet(set);
        a->setController("bench");
        // Halfway between the thresholds 0 and 1, so both clips contribute to the blend.
        a->setFloat("AxisY", 0.5f);
    }
    // These steps come before the timed loop, which keeps first-frame work out of the figure.
    h.step(2);
    for (auto _ : state) h.engine().frame(1.0 / 60.0);
    state.SetLabel(std::to_string(count) + " characters");
}
BENCHMARK(charactersAnimating)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
