// What starting the splash movie costs the main thread: the play() call, and the longest frame
// while its worker opens the file (the decoding module, FFmpeg, the sound track); and what a skip
// half a second in costs it. Each start is cold: the module is closed again between them, as it
// is between movies in the game.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/MoviePlayer.h"
#include "tests/support/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void BM_SplashMovieStart(benchmark::State& state) {
    engine::registerType<engine::MoviePlayer>("MoviePlayer");
    testing_support::Harness h;
    engine::Time::setRealTime(true);  // as in a window: no frame may wait for the open
    auto* player = engine::GameObject::create("Movie")->addComponent<engine::MoviePlayer>();
    std::string movie = engine::MoviePlayer::locate("brindlesplash.mp4");
    double playMs = 0, longestFrameMs = 0, firstPictureMs = 0, skipMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!player->play(movie)) {
            state.SkipWithError("the splash movie does not play");
            return;
        }
        double play = msSince(start);
        // Frames at a 60 Hz pace until the first picture is up.
        double longest = 0;
        while (player->isPlaying() && !player->frame()) {
            auto frame = Clock::now();
            h.step(1, 1.0 / 60);
            longest = std::max(longest, msSince(frame));
            std::this_thread::sleep_until(frame + std::chrono::microseconds(16667));
        }
        firstPictureMs += msSince(start);
        playMs += play;
        longestFrameMs = std::max(longestFrameMs, longest);
        state.SetIterationTime(play / 1e3);
        for (int i = 0; i < 30; ++i) {
            auto frame = Clock::now();
            h.step(1, 1.0 / 60);
            std::this_thread::sleep_until(frame + std::chrono::microseconds(16667));
        }
        auto skip = Clock::now();
        player->skip();
        skipMs += msSince(skip);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["play_ms"] = playMs / n;
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["first_picture_ms"] = firstPictureMs / n;
    state.counters["skip_ms"] = skipMs / n;
}
BENCHMARK(BM_SplashMovieStart)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
