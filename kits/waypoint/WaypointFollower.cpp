/*
 * Moves an object along a path by keeping a leg index and a distance along that leg.
 * startFollowing() turns startDistance into those two values, update() advances them by speed
 * times frame time, and place() turns them into a position and a facing. The pause, resume and
 * stop calls change only the state and the pause timer. While moving, the path is looked up and
 * checked again each frame, since it may vanish or lose points.
 */
#include "kits/waypoint/WaypointFollower.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kits/waypoint/WaypointPath.h"

namespace kits {

using engine::Quat;
using engine::Vec3;

engine::Transform& WaypointFollower::moved() const {
    engine::Transform* t = target.get();
    return t ? *t : transform();
}

bool WaypointFollower::checkPath() {
    const WaypointPath* p = path.get();
    if (p && p->usable()) return true;
    if (!warned_) {
        warned_ = true;
        engine::log("waypoint follower on " + gameObject().path() + ": " +
                    (p ? "its path has " + std::to_string(p->count()) + " point(s), fewer than two"
                       : std::string("it has no path")) +
                    "; it stays where it is");
    }
    return false;
}

void WaypointFollower::start() {
    if (playOnStart) startFollowing();
}

void WaypointFollower::startFollowing() {
    if (!checkPath()) return;
    const WaypointPath& p = *path.get();
    leg_ = 0;
    along_ = 0;
    float d = startDistance;
    float total = p.length();
    // The second fmod lifts a negative distance into the lap: with a length of 40, -5 becomes 35
    // and 45 becomes 5. A zero length is left out because fmod by zero gives NaN.
    if (p.loop && total > 0) d = std::fmod(std::fmod(d, total) + total, total);
    // Walk to the leg that holds startDistance; an open path clamps at its end.
    while (d > 0 && leg_ < p.legCount()) {
        float len = engine::distance(p.worldPoint(leg_), p.worldPoint(leg_ + 1));
        if (d < len) {
            along_ = d;
            break;
        }
        d -= len;
        // On an open path with two legs of 10, a start distance of 25 leaves 15 after leg 0 and
        // runs out here, at along_ = 10 on leg 1.
        if (leg_ + 1 == p.legCount()) {
            along_ = len;
            break;
        }
        ++leg_;
    }
    state_ = State::Moving;
    pauseLeft_ = -1;
    place(true, 0);
}

void WaypointFollower::pause() {
    if (state_ == State::Stopped) return;
    state_ = State::Paused;
    pauseLeft_ = -1;
}

void WaypointFollower::pause(float seconds) {
    if (state_ == State::Stopped) return;
    state_ = State::Paused;
    // The clamp keeps a negative time from reading as a pause without limit; 0 lasts until the
    // next update().
    pauseLeft_ = std::max(0.0f, seconds);
}

void WaypointFollower::resume() {
    if (state_ == State::Paused) state_ = State::Moving;
    pauseLeft_ = -1;
}

void WaypointFollower::stop() {
    state_ = State::Stopped;
    pauseLeft_ = -1;
}

void WaypointFollower::update() {
    if (state_ == State::Stopped) return;
    float dt = engine::Time::deltaTime();
    if (state_ == State::Paused) {
        if (pauseLeft_ < 0) return;
        pauseLeft_ -= dt;
        if (pauseLeft_ > 0) return;
        state_ = State::Moving;
        pauseLeft_ = -1;
        return;  // moves again from the next frame
    }
    const WaypointPath* p = path.get();
    if (!p || !p->usable()) {
        checkPath();
        stop();
        return;
    }
    float step = std::max(0.0f, speed) * dt;
    // Several points may pass in one frame at high speed; each still reports.
    for (int guard = 0; guard < 1000; ++guard) {
        if (leg_ >= p->legCount()) leg_ = 0;
        float len = engine::distance(p->worldPoint(leg_), p->worldPoint(leg_ + 1));
        if (along_ + step < len) {
            along_ += step;
            break;
        }
        // Carries the rest of the step over: 9 along a leg of 10 with a step of 3 leaves 2 for the
        // next leg.
        step -= len - along_;
        along_ = 0;
        size_t reached = (leg_ + 1) % p->count();
        bool end = !p->loop && leg_ + 1 == p->legCount();
        if (end) {
            along_ = len;
            place(false, dt);
            // Set before the callbacks, so that one of them can call startFollowing() and stay
            // moving.
            state_ = State::Stopped;
            if (onPoint) onPoint(static_cast<int>(reached));
            if (onEnd) onEnd();
            return;
        }
        leg_ = (leg_ + 1) % p->legCount();
        if (onPoint) onPoint(static_cast<int>(reached));
        if (state_ != State::Moving) break;  // a callback paused or stopped it
    }
    place(false, dt);
}

void WaypointFollower::place(bool snapFacing, float dt) {
    const WaypointPath& p = *path.get();
    Vec3 a = p.worldPoint(leg_), b = p.worldPoint(leg_ + 1);
    float len = engine::distance(a, b);
    Vec3 dir = len > 1e-5f ? (b - a) * (1.0f / len) : Vec3::forward();
    Vec3 pos = a + dir * std::min(along_, len);
    Vec3 flat{dir.x, 0, dir.z};
    engine::Transform& t = moved();
    Quat rot = t.rotation();
    // A vertical leg has no heading on the ground, so the object keeps its rotation and gets no
    // side offset.
    if (flat.length() > 1e-4f) {
        Quat want = Quat::lookRotation(flat.normalized());
        if (snapFacing || turnSpeed <= 0) {
            rot = want;
        } else {
            float angle = engine::angle(rot, want);
            float maxTurn = turnSpeed * dt;
            // 90 degrees to go at 360 per second in a 0.1 s frame gives maxTurn 36 and a slerp
            // fraction of 0.4.
            rot = angle <= maxTurn || angle < 1e-3f ? want : engine::slerp(rot, want, maxTurn / angle);
        }
        Vec3 right = engine::cross(Vec3::up(), flat.normalized());
        pos = pos + right * sideOffset;
    }
    t.setPositionAndRotation(pos, rot);
}

void WaypointFollower::describe(engine::Describe<WaypointFollower>& d) {
    d.field("path", &WaypointFollower::path).field("target", &WaypointFollower::target);
    d.field("speed", &WaypointFollower::speed).field("turnSpeed", &WaypointFollower::turnSpeed);
    d.field("startDistance", &WaypointFollower::startDistance)
        .field("sideOffset", &WaypointFollower::sideOffset);
    d.field("playOnStart", &WaypointFollower::playOnStart);
    // By name, a pause of 0 seconds or less has no limit, unlike a direct pause(0).
    d.op("Start", &WaypointFollower::startFollowing).op("Pause", &WaypointFollower::opPause);
    d.op("PauseForever", static_cast<void (WaypointFollower::*)()>(&WaypointFollower::pause));
    d.op("Resume", &WaypointFollower::resume).op("Stop", &WaypointFollower::stop);
    d.op("SetSpeed", &WaypointFollower::setSpeed);
}

}  // namespace kits
