/*
 * Test components whose hooks append "label.hook" lines to one process-wide journal, which tests
 * clear and compare. Scene files can name these types only after registerProbeTypes() has run, and
 * what describe() lists is what files may set and messages may call.
 */
#pragma once
// A component that records every hook it sees, for pinning the engine's call order.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Describe.h"

namespace coretest {

// A static inside an inline function is a single object for the whole program, so every test file
// sees the same list. Nothing empties it by itself.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public engine::Behaviour {
  public:
    std::string label = "probe";
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::GameObject>> list;
    int pings = 0;
    int lastPing = 0;
    float speed = 1;
    bool recordUpdates = true;

    // pings and lastPing are left out: they are results for tests to read, not settings for a
    // file.
    static void describe(engine::Describe<Probe>& d) {
        d.field("label", &Probe::label)
            .field("target", &Probe::target)
            .field("targetTransform", &Probe::targetTransform)
            .field("peer", &Probe::peer)
            .field("list", &Probe::list)
            .field("speed", &Probe::speed)
            .field("recordUpdates", &Probe::recordUpdates);
        d.op("Ping", &Probe::Ping).op("Reset", &Probe::Reset);
    }

    void Ping(int n) {
        ++pings;
        lastPing = n;
        note("Ping " + std::to_string(n));
    }
    void Reset() { pings = 0; }

    void preload() override { note("preload"); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    // Per-frame entries can be switched off to keep expected lists short; the other hooks are
    // always recorded.
    void update() override {
        if (recordUpdates) note("update");
    }
    void lateUpdate() override {
        if (recordUpdates) note("lateUpdate");
    }
    void fixedUpdate() override {
        if (recordUpdates) note("fixedUpdate");
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void note(const std::string& what) { journal().push_back(label + "." + what); }
};

// Overrides no per-frame hook: the engine must never visit it each frame.
class Quiet : public engine::Behaviour {};

// Runs in each fixture's SetUp, so registering again in the same process has to be harmless.
inline void registerProbeTypes() {
    engine::registerType<Probe>("Probe");
    engine::registerType<Quiet>("Quiet");
}

}  // namespace coretest
