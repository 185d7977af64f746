#pragma once
// A third-person character on a rigid body: an upright capsule that never tips, walking and
// sprinting relative to a camera with acceleration and turning, ground detection, slopes and
// steps (kerbs and stairs up to `stepHeight` are climbed, anything taller stops it), jumping and
// falling, flight steered by the camera's forward direction, attack requests turned into
// animator parameters, and a ragdoll-like fall. Motion works through the physics world: the
// body's velocity, and capsule and sphere casts for the ground and for steps.
//
// Inputs arrive in the public fields; with `readInput` they are read from the named axes every
// physics step (turn "Horizontal_Touch", sideways "Horizontal", forward "Vertical", "Jump").
// Flight is entered and left by a set `doFly` seen in the base state or in flight, guarded by
// the two latches a game sets around its request.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "kits/hero/CapsuleMotion.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace kits {

class HeroController : public engine::Behaviour {
  public:
    enum class BaseState : int32_t { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };

    // Animator controllers by content name, one per way of moving.
    struct AnimControllers {
        std::string baseC = "baseC";
        std::string climb = "climb";
        std::string swim = "swim";
        std::string fly = "fly";
        std::string baseCWithPersonInHand = "baseCWithPersonInHand";
        std::string flyWithPersonInHand = "flyWithPersonInHand";
    };

    BaseState baseState = BaseState::Base;
    engine::Ref<engine::Animator> a;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::CapsuleCollider> capsule;
    AnimControllers animCtrl;
    engine::Ref<engine::Transform> cam;

    bool canFly = true;
    float flySpeed = 7.5f;
    float flyDrag = 1.4f;
    float baseDrag = 0;
    float flyAcceleration = 12;  // how fast the flight velocity follows the steering
    float takeOffSpeed = 5;

    float walkSpeed = 3.5f;
    float sprintSpeed = 7;
    float acceleration = 20;     // metres per second squared while the stick is held
    float deceleration = 30;     // when it is let go
    float turnSpeed = 720;       // degrees per second towards the direction of travel
    float touchTurnSpeed = 150;  // degrees per second at full turn input
    float jumpSpeed = 5.5f;
    float stepHeight = 0.35f;
    float maxSlope = 50;           // degrees; steeper ground is a wall
    float groundDistance = 0.08f;  // below the capsule that still counts as standing
    engine::LayerMask groundMask = engine::LayerMask::everything();  // the body's own layer is left out

    bool readInput = true;
    float h = 0, v = 0, mX = 0;
    bool sprint = false;
    bool jump = false;
    bool doAtk1Down = false, doAtk1 = false;
    bool doAtk2Down = false, doAtk2 = false;
    bool doFly = false;
    bool doCombat = false;
    bool isPersonInHand = false;

    static void describe(engine::Describe<HeroController>& d);
    void awake() override;
    void fixedUpdate() override;

    bool grounded() const { return ground_.grounded; }
    engine::Vec3 groundNormal() const { return ground_.normal; }
    // The content name of the animator's controller; empty without an animator.
    std::string controllerName() const;
    // Switch the animator to a controller by content name; an empty name changes nothing.
    void useController(const std::string& name);
    // Give up control: the body may tip and fall like a ragdoll.
    void enterRagdoll();

  protected:
    // Called as flight begins and ends; games show their exhaust here.
    virtual void flightChanged(bool /*flying*/) {}

    bool isFlying = false, isNotFlying = false;

  private:
    void readInputs();
    void probeGround();
    void walk(float dt);
    void fly(float dt);
    void answerFlyPulse();
    void startFlight();
    void endFlight();
    void attacks();
    void animate();
    void turnTowards(engine::Vec3 direction, float maxDegrees);
    engine::LayerMask castMask() const;

    GroundTrack ground_;
    bool combatWas_ = false;
};

}  // namespace kits
