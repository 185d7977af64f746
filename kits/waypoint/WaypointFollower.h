#pragma once
// Moves an object along a WaypointPath at a speed, turning to face its way. Used by traffic
// cars (looped lanes, paused by their stop zones), walking people, cut-scene actors, enemies on
// patrol and the ambulance that pauses and breaks down.
//
// Operations (also by name: "Start", "Pause" with seconds, "PauseForever", "Resume", "Stop",
// "SetSpeed"):
//   start()        from `startDistance` metres along the path (placing the object there)
//   pause()        hold still until resume(); pause(seconds) resumes by itself after that many
//                  seconds of scaled game time (a time scale of 0.3 makes it last 3.33x longer)
//   resume()       go on from where it stood
//   stop()         end following; start() begins again from `startDistance`
//   setSpeed(v)    metres per second from now on
// Callbacks: onPoint(i) when the object reaches point i (on a loop, 0 again after each lap);
// onEnd() when an open path's last point is reached (the follower then stops).
//
// A path of fewer than two points (or none) gives nothing to follow: start() does nothing and
// the follower says so in the log once.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace kits {

class WaypointPath;

class WaypointFollower : public engine::Behaviour {
  public:
    engine::Ref<WaypointPath> path;
    engine::Ref<engine::Transform> target;  // what moves; empty: this object
    float speed = 5;                        // metres per second
    float turnSpeed = 360;                  // degrees per second; 0 turns at once
    float startDistance = 0;                // metres along the path where start() begins
    float sideOffset = 0;                   // metres to the right of the path
    bool playOnStart = false;               // start() when the component starts

    std::function<void(int)> onPoint;
    std::function<void()> onEnd;

    void start() override;
    void update() override;

    void startFollowing();
    void pause();
    void pause(float seconds);
    void resume();
    void stop();
    void setSpeed(float metresPerSecond) { speed = metresPerSecond; }

    bool isFollowing() const { return state_ != State::Stopped; }
    bool isPaused() const { return state_ == State::Paused; }
    int nextPoint() const { return static_cast<int>(leg_ + 1); }  // the point it is heading for

    static void describe(engine::Describe<WaypointFollower>& d);

  private:
    enum class State { Stopped, Moving, Paused };
    engine::Transform& moved() const;
    bool checkPath();
    void place(bool snapFacing, float dt);
    void opPause(float seconds) { seconds > 0 ? pause(seconds) : pause(); }

    State state_ = State::Stopped;
    size_t leg_ = 0;         // from point leg_ to leg_ + 1
    float along_ = 0;        // metres along the current leg
    double pauseLeft_ = -1;  // seconds of game time; negative: no limit
    bool warned_ = false;
};

}  // namespace kits
