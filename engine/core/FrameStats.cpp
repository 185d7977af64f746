/*
 * Collects the time of each frame and reduces a run to mean, percentiles, maximum and slow-frame
 * counts. Whole times are kept one by one, since percentiles need them sorted, while the parts are
 * only summed, so just their means can be recovered. Times stay in seconds until the text is
 * built, where they become milliseconds.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

const char* framePartName(FramePart p) {
    // Indexed by the enum's value, so the names must keep the order of FramePart.
    static const char* const names[kFrameParts] = {"logic", "physics", "animation", "rendering", "audio"};
    return names[static_cast<size_t>(p)];
}

FramePart framePartOf(FrameOrder o) {
    switch (o) {
        case FrameOrder::Physics:
            return FramePart::Physics;
        case FrameOrder::Animation:
            return FramePart::Animation;
        case FrameOrder::Ui:  // drawing the overlay; its touch routing is small beside it
        case FrameOrder::Render:
            return FramePart::Rendering;
        case FrameOrder::Audio:
            return FramePart::Audio;
        default:
            return FramePart::Logic;
    }
}

void FrameStats::add(const FrameSplit& f) {
    whole_.push_back(static_cast<float>(f.whole));
    for (size_t i = 0; i < kFrameParts; ++i) partSum_[i] += f.parts[i];
}

void FrameStats::clear() {
    whole_.clear();
    partSum_ = {};
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = whole_.size();
    // An empty run returns all zeros here, before the division by the frame count and the read of
    // the last element.
    if (whole_.empty()) return s;
    std::vector<float> sorted = whole_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (float w : sorted) {
        sum += w;
        // Each comparison adds 0 or 1; a frame of 0.2 s counts as both slow and frozen.
        s.overSlow += w > kSlowFrame;
        s.overFrozen += w > kFrozenFrame;
    }
    // Nearest rank, an actual sample with no interpolation: with 10 frames, 0.5 gives rank 5,
    // index 4, and 0.99 gives 9.9, rounded up to rank 10, index 9.
    auto rank = [&](double q) {
        auto i = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
        return static_cast<double>(sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1]);
    };
    auto n = static_cast<double>(s.frames);
    s.mean = sum / n;
    s.p50 = rank(0.5);
    s.p99 = rank(0.99);
    s.max = sorted.back();
    for (size_t i = 0; i < kFrameParts; ++i) s.partMean[i] = partSum_[i] / n;
    return s;
}

std::vector<float> FrameStats::recent(size_t n) const {
    // Asking for more frames than were recorded returns them all.
    size_t from = whole_.size() > n ? whole_.size() - n : 0;
    return {whole_.begin() + static_cast<std::ptrdiff_t>(from), whole_.end()};
}

std::string FrameStats::describe(const Summary& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frames %zu: mean %.3f ms, p50 %.3f ms, p99 %.3f ms, max %.3f ms; over 16.7 ms %zu, over "
                  "100 ms %zu\n",
                  s.frames, s.mean * 1e3, s.p50 * 1e3, s.p99 * 1e3, s.max * 1e3, s.overSlow, s.overFrozen);
    std::string out = line;
    out += "split per frame:";
    for (size_t i = 0; i < kFrameParts; ++i) {
        std::snprintf(line, sizeof line, " %s %.3f ms", framePartName(static_cast<FramePart>(i)),
                      s.partMean[i] * 1e3);
        out += line;
    }
    return out + "\n";
}

}  // namespace engine
