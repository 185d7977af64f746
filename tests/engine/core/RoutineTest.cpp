/*
 * Checks when coroutine routines resume, what stops them and what they leave behind. Waiter's
 * coroutines note times and steps in its fields; a test starts one with startRoutine, moves
 * simulated time on with step or runFor, then reads those fields and the scheduler's count. A
 * routine belongs to its component, so deactivating or destroying the object ends it. Time's scale
 * and fixed step are global, so tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/Harness.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;

namespace {

// Records when its routines reach each step, in real and game time.
struct Waiter : engine::Behaviour {
    // -1 means not resumed yet, a value no clock reading gives.
    double resumedReal = -1, resumedGame = -1;
    int steps = 0;
    bool finished = false;
    // Its destructor is the only sign that an endless routine's locals were released, since the
    // code after such a loop is never reached. The flag lives in the Waiter, which must outlive
    // the routine.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    bool localsDestroyed = false;

    Routine waitGame(double s) {
        co_await engine::wait(s);
        resumedReal = Time::unscaledTime();
        resumedGame = Time::time();
        finished = true;
    }
    Routine waitReal(double s) {
        co_await engine::waitRealtime(s);
        resumedReal = Time::unscaledTime();
        finished = true;
    }
    Routine counter() {
        Guard g{&localsDestroyed};
        for (;;) {
            co_await engine::nextFrame();
            ++steps;
        }
    }
    // A zero wait must still suspend; if it completed on the spot, this loop would never hand
    // control back to the frame.
    Routine zeroWaits() {
        for (;;) {
            co_await engine::wait(0);
            ++steps;
        }
    }
    Routine child() {
        co_await engine::wait(0.5);
        ++steps;
    }
    // The child runs as a routine of its own, with its own entry in the scheduler.
    Routine parent() {
        co_await child();
        resumedGame = Time::time();
        finished = true;
    }
    Routine thrower() {
        co_await engine::nextFrame();
        throw std::runtime_error("boom");
    }
    Routine fixedSteps() {
        for (;;) {
            co_await engine::nextFixedStep();
            ++steps;
        }
    }
    void ding() { ++steps; }
};

class Routines : public ::testing::Test {
  protected:
    Waiter* waiter() { return GameObject::create("w")->addComponent<Waiter>(); }
    testing_support::Harness h;
};

// Real time is the wait divided by the scale: 1.3 s at scale 0.3 takes about 4.33 s.
struct ScaleCase {
    float scale;
    double wait;
    double realSeconds;  // expected real time to resume
};

TEST_F(Routines, GameTimeWaitsFollowTheTimeScale) {
    const ScaleCase cases[] = {
        {1.0f, 1.0, 1.0}, {0.3f, 1.0, 1.0 / 0.3}, {2.0f, 1.0, 0.5}, {0.3f, 1.3, 1.3 / 0.3}};
    for (auto& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.scale) + ", wait " + std::to_string(c.wait));
        Time::setTimeScale(c.scale);
        auto* w = waiter();
        // The clock runs on from case to case, so each measures from its own start.
        double start = Time::unscaledTime();
        w->startRoutine(w->waitGame(c.wait));
        // The extra 0.2 s lets the last frame arrive. A wait can only end on a frame, hence the
        // tolerance of one and a half frames at 60 per second.
        h.runFor(c.realSeconds + 0.2, 1.0 / 60);
        ASSERT_TRUE(w->finished);
        EXPECT_NEAR(w->resumedReal - start, c.realSeconds, 1.5 / 60);
    }
    Time::setTimeScale(1);
}

TEST_F(Routines, PauseScaleHoldsAWaitForOverAMinute) {
    // A pause in effect: 60 real seconds give just 0.0006 s of game time. The wait must hold on to
    // its progress and finish soon after the scale returns to 1.
    Time::setTimeScale(0.00001f);
    auto* w = waiter();
    w->startRoutine(w->waitGame(1.0));
    h.runFor(60.0, 0.1);
    EXPECT_FALSE(w->finished);
    Time::setTimeScale(1);
    h.runFor(1.1, 0.1);
    EXPECT_TRUE(w->finished);
}

TEST_F(Routines, RealtimeWaitsIgnoreTheTimeScale) {
    Time::setTimeScale(0.3f);
    auto* w = waiter();
    double start = Time::unscaledTime();
    w->startRoutine(w->waitReal(1.0));
    // Only 0.36 s of game time passes here, so a wait on the game clock could not have finished.
    h.runFor(1.2);
    ASSERT_TRUE(w->finished);
    EXPECT_NEAR(w->resumedReal - start, 1.0, 1.5 / 60);
    Time::setTimeScale(1);
}

TEST_F(Routines, DeactivationStopsRoutinesAndDestroysTheirLocals) {
    auto* w = waiter();
    w->startRoutine(w->counter());
    h.step(3);
    EXPECT_EQ(w->steps, 3);
    // Stopping destroys the coroutine's frame inside this call, so the flag can be checked without
    // another step.
    w->gameObject().setActive(false);
    EXPECT_TRUE(w->localsDestroyed);
    w->gameObject().setActive(true);
    h.step(3);
    EXPECT_EQ(w->steps, 3) << "a stopped routine does not come back with its object";
    EXPECT_EQ(h.engine().scheduler().count(), 0u);
}

TEST_F(Routines, DestructionStopsRoutinesAndStopByHandleStopsOne) {
    auto* w = waiter();
    auto keep = w->startRoutine(w->counter());
    auto drop = w->startRoutine(w->zeroWaits());
    w->stopRoutine(drop);
    h.step(2);
    // Two steps from the kept routine alone; had the dropped one run as well, there would be four.
    EXPECT_EQ(w->steps, 2);
    EXPECT_TRUE(h.engine().scheduler().isRunning(keep));
    engine::Destroy(&w->gameObject());
    h.step();
    EXPECT_EQ(h.engine().scheduler().count(), 0u);
}

TEST_F(Routines, ZeroWaitResumesOncePerFrame) {
    auto* w = waiter();
    w->startRoutine(w->zeroWaits());
    h.step(5);
    // One resume for each of the five frames: neither skipped nor repeated within a frame.
    EXPECT_EQ(w->steps, 5);
}

TEST_F(Routines, AwaitingAChildRoutineResumesWhenItEnds) {
    auto* w = waiter();
    w->startRoutine(w->parent());
    h.runFor(0.4);
    EXPECT_FALSE(w->finished);
    h.runFor(0.2);
    EXPECT_TRUE(w->finished);
    EXPECT_EQ(w->steps, 1);
    // Measured from game time zero of a fresh harness, with up to two frames of slack for the
    // parent to follow its child.
    EXPECT_NEAR(w->resumedGame, 0.5, 2.0 / 60);
}

TEST_F(Routines, ChildRoutineStopsWithItsOwner) {
    auto* w = waiter();
    w->startRoutine(w->parent());
    // Two already, before any step: startRoutine runs the body at once up to its first suspension,
    // which starts the child.
    EXPECT_EQ(h.engine().scheduler().count(), 2u);
    w->gameObject().setActive(false);
    EXPECT_EQ(h.engine().scheduler().count(), 0u);
}

TEST_F(Routines, AnErrorStopsOnlyThatRoutineAndIsLogged) {
    auto* w = waiter();
    // Both routines sit on the same component, so the error must not take down its neighbour or
    // its owner.
    w->startRoutine(w->thrower());
    w->startRoutine(w->counter());
    h.step(3);
    EXPECT_TRUE(engine::Log::contains("routine stopped by an error: boom (on /w)"));
    EXPECT_EQ(w->steps, 3);
}

TEST_F(Routines, NextFixedStepFollowsPhysicsSteps) {
    auto* w = waiter();
    w->startRoutine(w->fixedSteps());
    h.step(10, 0.05);  // 0.5 s of game time at 0.02 s per step
    // 10 frames of 0.05 s at 0.02 s a step make 25 resumes; halving the step below makes 50.
    EXPECT_EQ(w->steps, 25);
    Time::setFixedDeltaTime(0.01f);
    w->steps = 0;
    h.step(10, 0.05);
    EXPECT_EQ(w->steps, 50);
    Time::setFixedDeltaTime(0.02f);
}

TEST_F(Routines, DelayedCallRunsOnceAfterItsDelay) {
    auto* w = waiter();
    w->invoke(&Waiter::ding, 1.0);
    h.runFor(0.9);
    EXPECT_EQ(w->steps, 0);
    h.runFor(0.2);
    EXPECT_EQ(w->steps, 1);
    // Well past a second delay, to show that the call does not repeat.
    h.runFor(2);
    EXPECT_EQ(w->steps, 1);
}

TEST_F(Routines, NoRoutineOnAnInactiveObject) {
    auto* w = waiter();
    w->gameObject().setActive(false);
    // The start is refused with an empty handle and nothing is scheduled, so callers must test the
    // handle before relying on it.
    auto handle = w->startRoutine(w->counter());
    EXPECT_FALSE(handle);
    EXPECT_EQ(h.engine().scheduler().count(), 0u);
}

TEST_F(Routines, FrameTimeIsCappedAndScaled) {
    Time::setTimeScale(0.5f);
    h.step(1, 2.0);  // a two-second stall
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaxDeltaTime);
    // The cap comes first and the scale second, so a stall at half speed gives half the cap.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDeltaTime * 0.5f);
    // A negative scale is held at zero, so game time can stop but not run backwards.
    Time::setTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(1);
}

}  // namespace
