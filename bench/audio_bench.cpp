// Mixer cost: 32 voices playing at once, rendering 10 ms of 48 kHz stereo per iteration.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

std::shared_ptr<engine::AudioClip> noiseClip(int channels, int rate, int frames) {
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    uint32_t x = 12345;
    for (auto& v : s) v = static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 17);
    return std::make_shared<engine::AudioClip>("noise", channels, rate, std::move(s));
}

// Half mono 44.1 kHz effects at odd pitches, half stereo 48 kHz music-like voices: every voice
// resamples, none ends during the run (all loop).
void BM_Mix32Voices10ms(benchmark::State& state) {
    engine::Mixer mixer;
    auto mono = noiseClip(1, 44100, 44100);
    auto stereo = noiseClip(2, 48000, 48000);
    for (int i = 0; i < 32; ++i) {
        engine::Mixer::Params p;
        p.loop = true;
        p.pitch = 0.9f + 0.01f * static_cast<float>(i);
        p.gainL = 0.05f;
        p.gainR = 0.04f;
        mixer.start(i % 2 ? mono : stereo, p);
    }
    constexpr int kFrames = 480;  // 10 ms
    std::vector<float> out(2 * kFrames);
    mixer.render(out.data(), kFrames);  // takes the start commands
    for (auto _ : state) {
        mixer.render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = 32;
}
BENCHMARK(BM_Mix32Voices10ms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
