#pragma once
// Timed sequences as C++20 coroutines, owned by a behaviour:
//
//   engine::Routine Blink() { co_await engine::wait(1.0f); light->setActive(false); }
//   auto h = startRoutine(Blink());   // runs at once up to its first wait
//
// Waits count scaled game time unless they say otherwise. A routine stops (its frame is
// destroyed, running the destructors of its locals) when stopped by handle, when its owner's
// object is deactivated or destroyed, or when the scene it belongs to unloads.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Behaviour;

enum class WaitKind { None, GameTime, RealTime, NextFrame, FixedStep, Until };

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
  public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;
        std::function<bool()> predicate;
        std::exception_ptr error;
        Behaviour* owner = nullptr;  // set when started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

    // `co_await child()` inside a routine runs the child as a routine of the same owner and
    // resumes when it has finished (or was stopped).
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// What a routine waits for; made by the functions below.
struct Wait {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

Wait wait(double seconds);                        // scaled game time
Wait waitRealtime(double seconds);                // real time, whatever the time scale
Wait nextFrame();                                 // the next frame's routine step
Wait nextFixedStep();                             // after the next physics step
Wait waitUntil(std::function<bool()> condition);  // checked once a frame

}  // namespace engine
