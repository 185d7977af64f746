#pragma once
// Frame times of a run, each frame split into what the engine spent it on: game logic
// (behaviours, routines, destruction, scene changes and systems with no part of their own),
// physics, animation, rendering (with UI) and audio.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/FrameOrder.h"

namespace engine {

enum class FramePart { Logic, Physics, Animation, Rendering, Audio };
constexpr size_t kFrameParts = 5;
const char* framePartName(FramePart p);
FramePart framePartOf(FrameOrder o);  // where a system's time counts

struct FrameSplit {
    double whole = 0;  // seconds
    std::array<double, kFrameParts> parts{};
};

class FrameStats {
  public:
    static constexpr double kSlowFrame = 1.0 / 60;  // 16.7 ms: a missed frame at 60 Hz
    static constexpr double kFrozenFrame = 0.1;     // a frame a player sees as a stall

    struct Summary {
        size_t frames = 0;
        double mean = 0, p50 = 0, p99 = 0, max = 0;  // seconds
        size_t overSlow = 0, overFrozen = 0;
        std::array<double, kFrameParts> partMean{};  // seconds per frame
    };

    void add(const FrameSplit& f);
    void clear();
    size_t frames() const { return whole_.size(); }
    Summary summary() const;
    // The last `n` frame times, oldest first, for a graph.
    std::vector<float> recent(size_t n) const;
    // The summary as the lines --stats prints.
    static std::string describe(const Summary& s);

  private:
    std::vector<float> whole_;
    std::array<double, kFrameParts> partSum_{};
};

}  // namespace engine
