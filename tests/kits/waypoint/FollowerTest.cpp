/*
 * Loads a small scene with a path and a mover, steps the engine in frames of 0.05 s and checks the
 * mover's position, its callbacks and its state flags. The fixture's load writes the scene into a
 * temporary content folder, loads it through the harness and hooks the callbacks, so it has to run
 * before startFollowing and before any step. At the default speed of 10 a frame covers half a
 * metre, which is where the expected distances come from.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kits/waypoint/WaypointFollower.h"
#include "kits/waypoint/WaypointPath.h"
#include "kits/waypoint/WaypointTypes.h"
#include "tests/support/Harness.h"

using engine::Vec3;
using kits::WaypointFollower;

namespace {

// A path object shifted by (100, 0, 0), so points are read in its local space, and a mover.
class Follower : public ::testing::Test {
  protected:
    void SetUp() override { kits::registerWaypointTypes(); }
    // The time scale is global, so a test that slows it would otherwise slow the tests after it;
    // TearDown also runs when an assertion has failed.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // May be called repeatedly in one test: each call rewrites the scene file and points f at the
    // new component, but reached and ends keep their earlier contents.
    void load(const std::string& points, bool loop, float speed = 10) {
        content.write("scenes/Walk.scene.json", R"({"objects": [
          {"name": "Path", "position": [100, 0, 0],
           "components": [{"type": "WaypointPath", "loop": )" +
                                                    std::string(loop ? "true" : "false") + R"(, "points": )" +
                                                    points +
                                                    R"(}]},
          {"name": "Walker", "components": [{"type": "WaypointFollower", "path": "/Path", "speed": )" +
                                                    std::to_string(speed) + R"(, "turnSpeed": 0}]}]})");
        ASSERT_EQ(h.load("Walk"), "");
        f = h.component<WaypointFollower>("/Walker");
        ASSERT_NE(f, nullptr);
        f->onPoint = [this](int i) { reached.push_back(i); };
        f->onEnd = [this] { ++ends; };
    }
    Vec3 at() const { return f->transform().position(); }

    // Declared before the harness, so the content folder is set before the engine is built and
    // outlives it on destruction.
    testing_support::TempContent content;
    testing_support::Harness h;
    WaypointFollower* f = nullptr;
    std::vector<int> reached;
    int ends = 0;
};

const char* kSquare = "[[0,0,0], [10,0,0], [10,0,10], [0,0,10]]";

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Follower, ALoopVisitsItsPointsInOrderAndWraps) {
    load(kSquare, true);
    f->startFollowing();
    expectNear(at(), {100, 0, 0});
    h.step(102, 0.05);  // 5.1 s at 10 m/s: a lap, a quarter and a metre
    // A lap is 40 m, so 51 m is 11 m into the second one. The starting point is not reported on
    // departure, only when the lap closes.
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 0, 1}));
    expectNear(at(), {110, 0, 1}, 0.02f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(f->isFollowing());
    // Facing the way it goes: from point 1 towards point 2 is +z.
    Vec3 fwd = f->transform().forward();
    EXPECT_NEAR(fwd.z, 1, 1e-3f);
}

TEST_F(Follower, AnOpenPathEndsAtItsLastPointOnce) {
    load("[[0,0,0], [5,0,0], [5,0,5]]", false);
    f->startFollowing();
    // 3 s is 30 m of travel on a 10 m path, leaving plenty of frames in which a second onEnd would
    // show.
    h.step(60, 0.05);
    EXPECT_EQ(reached, (std::vector<int>{1, 2}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(f->isFollowing());
    expectNear(at(), {105, 0, 5});
}

TEST_F(Follower, PauseWithoutLimitHoldsUntilResume) {
    load(kSquare, true);
    f->startFollowing();
    h.step(5, 0.05);
    f->pause();
    Vec3 held = at();
    h.step(200, 0.05);
    expectNear(at(), held);
    EXPECT_TRUE(f->isPaused());
    f->resume();
    h.step(2, 0.05);
    EXPECT_GT(at().x, held.x + 0.5f);
}

TEST_F(Follower, ATimedPauseRunsOnScaledGameTime) {
    // 1 s of game time at a time scale of 0.3 lasts 3.33 s of real time.
    load(kSquare, true);
    f->startFollowing();
    engine::Time::setTimeScale(0.3f);
    f->pause(1.0f);
    Vec3 held = at();
    // 3.2 s at 0.3 is 0.96 s of game time, just short of the pause; 3.5 s is 1.05 s, just past it.
    h.step(64, 0.05);  // 3.2 s real
    EXPECT_TRUE(f->isPaused());
    expectNear(at(), held);
    h.step(6, 0.05);  // 3.5 s real
    EXPECT_FALSE(f->isPaused());
    h.step(2, 0.05);
    EXPECT_GT(at().x, held.x);
}

TEST_F(Follower, StopEndsFollowingAndSetSpeedChangesThePace) {
    load(kSquare, true);
    f->startFollowing();
    f->setSpeed(2);
    h.step(10, 0.05);  // 0.5 s at 2 m/s
    expectNear(at(), {101, 0, 0}, 0.02f);
    f->stop();
    h.step(20, 0.05);
    expectNear(at(), {101, 0, 0}, 0.02f);
    EXPECT_FALSE(f->isFollowing());
    f->resume();  // resume does not restart a stopped follower
    h.step(5, 0.05);
    expectNear(at(), {101, 0, 0}, 0.02f);
}

TEST_F(Follower, StartDistanceBeginsPartWayAndWrapsOnALoop) {
    struct Case {
        float start;
        Vec3 expected;
    };
    // On the 40 m lap 45 wraps to 5 and 55 to 15, while -5 becomes 35, halfway along the closing
    // edge. The position is checked without a step, so startFollowing itself must place the mover.
    const Case cases[] = {{15, {110, 0, 5}}, {45, {105, 0, 0}}, {55, {110, 0, 5}}, {-5, {100, 0, 5}}};
    for (const Case& c : cases) {
        load(kSquare, true);
        f->startDistance = c.start;
        f->startFollowing();
        SCOPED_TRACE(c.start);
        expectNear(at(), c.expected);
    }
}

TEST_F(Follower, APathOfOnePointOrNoneDoesNothingAndLogsOnce) {
    for (const char* points : {"[]", "[[3,0,3]]"}) {
        SCOPED_TRACE(points);
        engine::Log::clear();
        load(points, true);
        // Away from the path's only point, at world (103, 0, 3), so being moved there would show.
        f->transform().setPosition({7, 0, 7});
        f->startFollowing();
        f->startFollowing();
        h.step(10, 0.05);
        expectNear(at(), {7, 0, 7});
        EXPECT_FALSE(f->isFollowing());
        auto lines = engine::Log::lines();
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("waypoint follower") != std::string::npos; }),
                  1);
    }
}

}  // namespace
