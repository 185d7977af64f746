/*
 * Gives static access to the clock state of the current engine, which is looked up on each call,
 * so an engine must be current before any of these are used.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

static TimeState& ts() {
    return Engine::current().time();
}

// Code shared by frame updates and physics steps can call this in both and get the matching step
// length.
float Time::deltaTime() {
    return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime;
}
float Time::unscaledDeltaTime() {
    return ts().unscaledDeltaTime;
}
float Time::smoothDeltaTime() {
    return ts().smoothDeltaTime;
}
float Time::timeScale() {
    return ts().timeScale;
}
void Time::setTimeScale(float s) {
    ts().timeScale = std::max(0.0f, s);
}
float Time::fixedDeltaTime() {
    return ts().fixedDeltaTime;
}
// The floor keeps the physics step above zero, even for NaN input.
void Time::setFixedDeltaTime(float s) {
    ts().fixedDeltaTime = std::max(0.0001f, s);
}
double Time::time() {
    return ts().time;
}
double Time::unscaledTime() {
    return ts().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return ts().unscaledTime;
}
uint64_t Time::frameCount() {
    return ts().frameCount;
}
bool Time::realTime() {
    return ts().realTime;
}
void Time::setRealTime(bool on) {
    ts().realTime = on;
}
bool Time::inFixedStep() {
    return ts().inFixedStep;
}

// Falls back to the unscaled frame clock while no audio clock is set.
double Time::audioTime() {
    auto& c = ts().audioClock;
    return c ? c() : ts().unscaledTime;
}

void Time::setAudioClock(std::function<double()> clock) {
    ts().audioClock = std::move(clock);
}

}  // namespace engine
