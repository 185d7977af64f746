#pragma once
// Game time. deltaTime is the real frame time (capped at 1/3 s) times timeScale; inside a
// physics step it is fixedDeltaTime. timeScale may be any value >= 0 (0.00001 pauses while
// letting waits creep on).

#include <cstdint>
#include <functional>

namespace engine {

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();  // deltaTime averaged over the last few frames
    static float timeScale();
    static void setTimeScale(float scale);  // negative values read as 0
    static float fixedDeltaTime();          // game seconds per physics step (0.02)
    static void setFixedDeltaTime(float seconds);
    static double time();                  // scaled game seconds since start
    static double unscaledTime();          // real seconds since start, as the frame loop saw them
    static double realtimeSinceStartup();  // same clock, read now
    static uint64_t frameCount();
    static bool inFixedStep();
    // Frames are as long as they take on the wall clock (a window), rather than a set length
    // (headless runs, tests), where a wait on the main thread is seen by no one.
    static bool realTime();
    static void setRealTime(bool on);

    // The audio clock (seconds of output), provided by the audio device once it exists.
    static double audioTime();
    static void setAudioClock(std::function<double()> clock);

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
