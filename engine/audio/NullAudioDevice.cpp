/*
 * Turns elapsed seconds into frames for the mixer, which renders them in blocks of at most 1024.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {
constexpr int kBlock = 1024;
}

NullAudioDevice::NullAudioDevice(Mixer& mixer) : mixer_(mixer), block_(2 * kBlock) {}

void NullAudioDevice::advance(double realSeconds) {
    if (paused_ || !(realSeconds > 0)) return;
    owed_ += realSeconds * Mixer::kSampleRate;
    // The small bias counts 799.9999999 as 800; owed_ then ends just below zero, and the next call
    // makes up the difference.
    double whole = std::floor(owed_ + 1e-6);  // 1/60 s is not a whole number of samples
    owed_ -= whole;
    renderFrames(static_cast<int>(whole));
}

void NullAudioDevice::renderFrames(int frames) {
    while (frames > 0) {
        int n = std::min(frames, kBlock);
        mixer_.render(block_.data(), n);
        if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + 2 * n);
        frames -= n;
    }
}

}  // namespace engine
