// Frame statistics: every frame is counted once, and its time lands in the part that spent it.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/System.h"
#include "tests/support/Harness.h"

namespace {

using engine::FramePart;

// A busy loop on the steady clock: it returns no sooner than asked, so whichever hook calls it
// costs its frame at least `seconds`.
void burn(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// In seconds, so 0.2 ms. Five loads burn it once a frame: about 1 ms a frame, or 0.3 s over the
// 300 frames below.
constexpr double kBurn = 0.0002;

// One system for several parts: the order passed in picks the part, and each hook burns only for
// its own part, so a given load spends its time in a single hook.
struct Busy : engine::System {
    explicit Busy(engine::FrameOrder o) : at(o), part(engine::framePartOf(o)) {}
    engine::FrameOrder at;
    FramePart part;
    void fixedStep(float) override {
        if (part == FramePart::Physics) burn(kBurn);
    }
    void lateFrame() override {
        if (part == FramePart::Animation || part == FramePart::Audio) burn(kBurn);
    }
    void render() override {
        if (part == FramePart::Rendering) burn(kBurn);
    }
    engine::FrameOrder order() const override { return at; }
};
struct PhysicsLoad : Busy {
    PhysicsLoad() : Busy(engine::FrameOrder::Physics) {}
};
struct AnimLoad : Busy {
    AnimLoad() : Busy(engine::FrameOrder::Animation) {}
};
struct RenderLoad : Busy {
    RenderLoad() : Busy(engine::FrameOrder::Render) {}
};
struct AudioLoad : Busy {
    AudioLoad() : Busy(engine::FrameOrder::Audio) {}
};

// Spends its time in a component's update instead of a system, a cost none of the Busy loads
// produces.
struct Thinker : engine::Behaviour {
    void update() override { burn(kBurn); }
};

TEST(FrameStats, EveryFrameIsCountedAndItsTimeGoesToThePartThatSpentIt) {
    testing_support::Harness h;
    h.engine().addSystem<PhysicsLoad>();
    h.engine().addSystem<AnimLoad>();
    h.engine().addSystem<RenderLoad>();
    h.engine().addSystem<AudioLoad>();
    engine::GameObject::create("Thinker")->addComponent<Thinker>();
    h.engine().setCollectFrameStats(true);
    h.step(300, 0.02);  // one fixed step a frame

    auto s = h.engine().frameStats().summary();
    EXPECT_EQ(s.frames, 300u);
    double sum = 0;
    for (double p : s.partMean) sum += p;
    // Time booked to no part, or to two, would pull the sum away from the mean; 5% is left for the
    // gaps between measurements.
    EXPECT_NEAR(sum, s.mean, 0.05 * s.mean);
    // Checked from below only: a loaded machine can stretch a burn but not shorten it.
    for (size_t i = 0; i < engine::kFrameParts; ++i)
        EXPECT_GE(s.partMean[i], kBurn * 0.95) << engine::framePartName(static_cast<FramePart>(i));
    EXPECT_LE(s.p50, s.p99);
    EXPECT_LE(s.p99, s.max);
}

TEST(FrameStats, SummaryRanksAndCountsSlowFrames) {
    engine::FrameStats stats;
    // 95 quick frames, 4 slow ones and one stall.
    for (int i = 0; i < 95; ++i) stats.add({0.010, {}});
    for (int i = 0; i < 4; ++i) stats.add({0.020, {}});
    stats.add({0.150, {}});
    // Sorted, ranks 1 to 95 are 10 ms, 96 to 99 are 20 ms and rank 100 is the stall. So p99 is
    // still 20 ms, while the stall shows in max and in both slow counts (4 + 1 = 5 over 16.7 ms).
    auto s = stats.summary();
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"mean", s.mean, (95 * 0.010 + 4 * 0.020 + 0.150) / 100},
        {"p50", s.p50, 0.010},
        {"p99", s.p99, 0.020},
        {"max", s.max, 0.150},
        {"over 16.7 ms", static_cast<double>(s.overSlow), 5},
        {"over 100 ms", static_cast<double>(s.overFrozen), 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-6) << c.what;
    // The newest three, oldest of them first: two slow frames, then the stall.
    EXPECT_EQ(stats.recent(3), (std::vector<float>{0.020f, 0.020f, 0.150f}));
    EXPECT_EQ(engine::FrameStats().summary().frames, 0u);
}

}  // namespace
