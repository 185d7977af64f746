#pragma once
// The first-person character's body: an upright rigid-body capsule that walks relative to the
// view's yaw (which it also faces), sprints forward, crouches (a shorter capsule and a lower eye,
// standing up again only where there is headroom), jumps from the ground, climbs kerbs and stairs
// up to `stepHeight`, and is stopped by anything taller.
//
// Inputs arrive in the public fields each physics step (the game's input reader fills them);
// the state flags after them are what the player, weapon and visible body read.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "kits/hero/CapsuleMotion.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace kits {

class FpsWalker : public engine::Behaviour {
  public:
    // Inputs.
    float inputX = 0, inputY = 0;  // sideways and forward, -1 .. 1
    bool sprintHold = false;
    bool jumpHold = false;
    bool crouchHold = false;
    engine::Ref<engine::Transform> view;  // the camera; its yaw steers (own forward without one)

    // Tuning.
    float walkSpeed = 4;
    float sprintSpeed = 7;
    float crouchSpeed = 2;
    float backwardSpeedPercentage = 0.6f;
    float strafeSpeedPercentage = 0.8f;
    float moveSpeedMult = 1;  // bullet time makes the body quicker than the world
    float acceleration = 30;  // metres per second squared toward the wanted speed
    float jumpSpeed = 4.5f;
    float standingHeight = 1.8f;
    float crouchingHeight = 1.1f;
    float eyeBelowTop = 0.15f;   // the eye sits this far below the top of the capsule
    float crouchSpeedOfEye = 6;  // how fast the eye follows a crouch or a stand
    float stepHeight = 0.4f;
    float maxSlope = 50;
    float groundDistance = 0.08f;
    engine::LayerMask groundMask = engine::LayerMask::everything();  // the body's own layer is left out

    // State read by the player, the weapon and the visible body.
    bool grounded = false;
    bool crouched = false;
    bool prone = false;     // this body never lies down; kept for its readers
    bool swimming = false;  // no water volumes in this game
    bool holdingBreath = false;
    bool drowning = false;
    bool holdingObject = false;
    bool hideWeapon = false;
    bool sprintActive = false;
    bool jumping = false;
    float heightModifier = 0;     // eye height change from standing (negative while crouched)
    double sprintStopTime = -10;  // game time the last sprint ended

    static void describe(engine::Describe<FpsWalker>& d);
    void awake() override;
    void fixedUpdate() override;

    void cancelSprint();
    // Forward or backward input strong enough to run with, on the ground and standing.
    bool canRun() const;
    // The eye, in world space: where the camera goes in the first-person view.
    engine::Vec3 eyePosition() const;
    float eyeHeight() const { return eyeHeight_; }
    engine::Vec3 velocity() const;

  private:
    void probe();
    void crouchOrStand(float dt);
    void move(float dt);
    bool headroomFor(float height) const;
    engine::LayerMask castMask() const;

    engine::Ref<engine::Rigidbody> rb_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    GroundTrack ground_;
    float eyeHeight_ = 0;
    bool jumpWas_ = false;
};

}  // namespace kits
