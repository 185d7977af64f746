/*
 * Start launches a coroutine that loops without end: wait, count, log, raise the event with the
 * count, then perhaps toggle the target.
 */
#include "app/sandbox/SandboxPinger.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void SandboxPinger::describe(engine::Describe<SandboxPinger>& d) {
    d.field("interval", &SandboxPinger::interval).field("target", &SandboxPinger::target);
}

void SandboxPinger::start() {
    startRoutine(pingLoop());
}

engine::Routine SandboxPinger::pingLoop() {
    for (;;) {
        co_await engine::wait(interval);
        ++count_;
        engine::log("sandbox: ping " + std::to_string(count_) + " at " +
                    std::to_string(engine::Time::time()) + " s");
        Pinged.raise(count_);
        // Only odd counts toggle: ping 1 flips the target, ping 2 leaves it, ping 3 flips it back,
        // so each state lasts two intervals.
        if (auto* t = target.get(); t && count_ % 2 == 1) {
            t->setActive(!t->activeSelf());
            engine::log(std::string("sandbox: target ") + (t->activeSelf() ? "shown" : "hidden"));
        }
    }
}
