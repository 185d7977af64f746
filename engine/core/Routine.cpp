/*
 * Lets coroutines wait by recording in the suspended coroutine's promise what it waits for: a
 * time, a frame, a step or a condition. A Routine owns its coroutine frame and destroys it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this check, moving a routine onto itself would destroy its own frame.
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& s = Engine::current().scheduler();
    Routine r(child);
    // r now holds the frame, so the awaiter drops its handle.
    child = {};
    RoutineHandle h = s.start(std::move(r), parent.promise().owner);
    auto& p = parent.promise();
    p.kind = WaitKind::Until;
    // The parent resumes by polling: its condition holds once the child is no longer running.
    p.predicate = [h, &s] { return !s.isRunning(h); };
}

void Wait::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.kind = kind;
    p.predicate = std::move(predicate);
    // Durations become absolute deadlines on their own clock; other kinds leave until untouched.
    if (kind == WaitKind::GameTime)
        p.until = Time::time() + amount;
    else if (kind == WaitKind::RealTime)
        p.until = Time::unscaledTime() + amount;
}

Wait wait(double seconds) {
    return {WaitKind::GameTime, seconds, {}};
}
Wait waitRealtime(double seconds) {
    return {WaitKind::RealTime, seconds, {}};
}
Wait nextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
Wait nextFixedStep() {
    return {WaitKind::FixedStep, 0, {}};
}
Wait waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

}  // namespace engine
