#pragma once
// The mind of a computer-controlled shooter: stands guard or walks its path until it sees a
// target (an object with one of `targetTags`, within `sightRange` and `fieldOfView`, with a
// clear line from its eyes), then stops, turns to it, and fires its weapon while it faces it.
// A target out of sight for `loseTime` seconds is given up and the path resumes.
//
// On patrol its waypoint follower carries it; the follower is paused while it fights.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class GameObject;
class Transform;
}  // namespace engine

namespace kits {

class NpcWeapon;
class WaypointFollower;

class NpcAI : public engine::Behaviour {
  public:
    std::vector<std::string> targetTags{"Player"};
    float sightRange = 40;
    float fieldOfView = 140;              // degrees, centred on the facing
    float turnSpeed = 270;                // degrees per second
    float aimTolerance = 8;               // degrees off the target within which it fires
    float aimHeight = 1.2f;               // metres above the target's origin it aims at
    float loseTime = 3;                   // seconds a target may be out of sight before it is given up
    float sightInterval = 0.1f;           // seconds between sight checks
    engine::Ref<engine::Transform> eyes;  // empty: 1.6 m above the object
    engine::Ref<NpcWeapon> weapon;
    engine::Ref<WaypointFollower> follower;
    engine::Ref<engine::Animation> anim;
    std::string idleClip = "idle", walkClip = "walk", aimClip = "aim";

    static void describe(engine::Describe<NpcAI>& d);
    void awake() override;
    void onEnable() override;
    void update() override;

    engine::Transform* target() const { return target_.get(); }
    bool engaged() const { return static_cast<bool>(target_); }
    // Whether `t` is seen from the eyes now (range, field of view and a clear line).
    bool sees(const engine::Transform& t) const;

  private:
    engine::Vec3 eyePoint() const;
    engine::Vec3 aimPoint(const engine::Transform& t) const;
    void lookAround();
    void engage(engine::Transform* t);
    void disengage();
    void play(const std::string& clip);

    engine::Ref<engine::Transform> target_;
    double lastSeen_ = 0;
    double nextLook_ = 0;
    bool inSight_ = false;
    std::string playing_;
};

}  // namespace kits
