#pragma once
// Shared pieces of the audio tests: an engine with the null device capturing its output, and
// clips made in code whose sample values reveal what the mixer did with them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "tests/support/Harness.h"

namespace audio_test {

// 48 kHz frames of one frame of the frame loop at 60 Hz.
constexpr int kFrame = 800;
constexpr double kDt = 1.0 / 60.0;

inline std::shared_ptr<engine::AudioClip> constantClip(int frames, float level, int rate = 48000) {
    return std::make_shared<engine::AudioClip>(
        "constant", 1, rate, std::vector<int16_t>(frames, static_cast<int16_t>(level * 32768)));
}

// Sample i holds i (mod 32768): the output shows which clip position was mixed.
inline std::shared_ptr<engine::AudioClip> rampClip(int frames) {
    std::vector<int16_t> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(i % 32768);
    return std::make_shared<engine::AudioClip>("ramp", 1, 48000, std::move(s));
}

struct AudioRig {
    testing_support::Harness h;
    engine::AudioSystem& audio;
    engine::NullAudioDevice& device;

    AudioRig() : audio(engine::installAudio(h.engine(), false)), device(*audio.nullDevice()) {
        engine::registerAudioTypes();
        device.setCapture(true);
    }
    engine::AudioSource& source(std::shared_ptr<engine::AudioClip> clip, const char* name = "Speaker") {
        auto* s = engine::GameObject::create(name)->addComponent<engine::AudioSource>();
        s->setClip(std::move(clip));
        return *s;
    }
    float left(size_t frame) const { return device.captured().at(2 * frame); }
    float right(size_t frame) const { return device.captured().at(2 * frame + 1); }
    size_t frames() const { return device.captured().size() / 2; }
};

}  // namespace audio_test
