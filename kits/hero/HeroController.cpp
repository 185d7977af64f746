/*
 * Each physics step reads input, probes the ground, and lets baseState choose between walking,
 * flying and leaving the body to the physics; the animator is then fed from the resulting
 * velocity. The probe has to run before the movement, because walking, jumping and the landing
 * test all read ground_. Entering or leaving flight changes gravity, drag, animator controller and
 * baseState together, so go through startFlight() and endFlight() rather than writing the state
 * alone.
 */
#include "kits/hero/HeroController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/hero/CapsuleMotion.h"

namespace kits {

using engine::Vec3;

void HeroController::describe(engine::Describe<HeroController>& d) {
    d.field("baseState", &HeroController::baseState)
        .field("cam", &HeroController::cam)
        .field("canFly", &HeroController::canFly)
        .field("flySpeed", &HeroController::flySpeed)
        .field("flyDrag", &HeroController::flyDrag)
        .field("baseDrag", &HeroController::baseDrag)
        .field("flyAcceleration", &HeroController::flyAcceleration)
        .field("takeOffSpeed", &HeroController::takeOffSpeed)
        .field("walkSpeed", &HeroController::walkSpeed)
        .field("sprintSpeed", &HeroController::sprintSpeed)
        .field("acceleration", &HeroController::acceleration)
        .field("deceleration", &HeroController::deceleration)
        .field("turnSpeed", &HeroController::turnSpeed)
        .field("touchTurnSpeed", &HeroController::touchTurnSpeed)
        .field("jumpSpeed", &HeroController::jumpSpeed)
        .field("stepHeight", &HeroController::stepHeight)
        .field("maxSlope", &HeroController::maxSlope)
        .field("groundDistance", &HeroController::groundDistance)
        .field("groundMask", &HeroController::groundMask)
        .field("readInput", &HeroController::readInput)
        .field("h", &HeroController::h)
        .field("v", &HeroController::v)
        .field("mX", &HeroController::mX)
        .field("sprint", &HeroController::sprint)
        .field("doAtk1Down", &HeroController::doAtk1Down)
        .field("doAtk1", &HeroController::doAtk1)
        .field("doAtk2Down", &HeroController::doAtk2Down)
        .field("doAtk2", &HeroController::doAtk2)
        .field("doFly", &HeroController::doFly)
        .field("doCombat", &HeroController::doCombat)
        .field("isPersonInHand", &HeroController::isPersonInHand)
        .op("enterRagdoll", &HeroController::enterRagdoll);
}

// References already set are kept. Freezing rotation keeps the capsule upright under contacts, so
// turning is done on the transform. Copying doCombat into combatWas_ stops a flag that is set from
// the start from counting as a toggle.
void HeroController::awake() {
    if (!a) a = getComponent<engine::Animator>();
    if (!rb) rb = getComponent<engine::Rigidbody>();
    if (!capsule) capsule = getComponent<engine::CapsuleCollider>();
    if (rb) {
        rb->setFreezeRotation(true);
        rb->setDrag(baseState == BaseState::Fly ? flyDrag : baseDrag);
    }
    combatWas_ = doCombat;
}

std::string HeroController::controllerName() const {
    if (!a || !a->runtimeAnimatorController()) return {};
    return a->runtimeAnimatorController()->name;
}

void HeroController::useController(const std::string& name) {
    if (a && !name.empty() && controllerName() != name) a->setController(name);
}

// endFlight() leaves baseState at Base, so PhysX has to be written after it. Clearing the
// constraints undoes the rotation freeze from awake(), which lets the body tip.
void HeroController::enterRagdoll() {
    if (baseState == BaseState::Fly) endFlight();
    baseState = BaseState::PhysX;
    if (!rb) return;
    rb->setConstraints(0);
    rb->setUseGravity(true);
    rb->setDrag(baseDrag);
}

engine::LayerMask HeroController::castMask() const {
    return groundMask.without(gameObject().layer());
}

// Shift both sprints and mutes touch turning. The attack, flight and combat flags are not read
// here and keep whatever was last written to them.
void HeroController::readInputs() {
    bool shift = engine::Input::getKey("LeftShift");
    mX = shift ? 0 : engine::Input::getAxis("Horizontal_Touch");
    h = engine::Input::getAxis("Horizontal");
    v = engine::Input::getAxis("Vertical");
    sprint = shift;
    jump = engine::Input::getButton("Jump");
}

void HeroController::fixedUpdate() {
    if (!rb) return;
    float dt = engine::Time::fixedDeltaTime();
    if (readInput) readInputs();
    probeGround();

    switch (baseState) {
        case BaseState::PhysX:
            return;
        case BaseState::Fly:
            answerFlyPulse();
            // The pulse may just have ended flight, so the state is tested again; that step then
            // only animates, and walking begins with the next one.
            if (baseState == BaseState::Fly) fly(dt);
            break;
        // Climb and Swim also arrive here and walk like Base, though neither the combat toggle nor
        // the flight pulse changes them. Combat cannot take off directly: it has to be toggled
        // back to Base first.
        default:
            // The weapon-draw input is a pulse: each change toggles drawn and holstered.
            if (doCombat != combatWas_) {
                combatWas_ = doCombat;
                if (baseState == BaseState::Base)
                    baseState = BaseState::Combat;
                else if (baseState == BaseState::Combat)
                    baseState = BaseState::Base;
            }
            if (baseState == BaseState::Base) answerFlyPulse();
            if (baseState == BaseState::Fly) {
                fly(dt);
                break;
            }
            walk(dt);
            attacks();
            break;
    }
    animate();
}

void HeroController::probeGround() {
    ground_.probe(capsule.get(), groundDistance, maxSlope, castMask(), engine::Time::fixedDeltaTime());
}

// Turns about the vertical only, by at most maxDegrees. At 720 degrees per second and a 0.02 s
// step the limit is 14.4, so a 90 degree gap is slerped by 0.16. The early return on a tiny gap
// also avoids dividing by zero.
void HeroController::turnTowards(Vec3 direction, float maxDegrees) {
    Vec3 d = flat(direction);
    if (d.sqrLength() < 1e-6f) return;
    engine::Quat want = engine::Quat::lookRotation(d.normalized());
    engine::Quat now = transform().rotation();
    float gap = engine::angle(now, want);
    if (gap < 1e-3f) return;
    transform().setRotation(engine::slerp(now, want, std::min(1.0f, maxDegrees / gap)));
}

void HeroController::walk(float dt) {
    // A camera looking straight down has no horizontal forward left after flattening; world
    // forward then stands in, so normalizing never meets a zero vector.
    Vec3 fwd = flat(cam ? cam->forward() : transform().forward());
    fwd = fwd.sqrLength() > 1e-6f ? fwd.normalized() : Vec3::forward();
    Vec3 right = cross(Vec3::up(), fwd);
    Vec3 input = right * h + fwd * v;
    // Only input longer than 1 is shortened: a full diagonal is no faster than straight ahead,
    // while a half-pushed stick still walks at half speed.
    if (input.sqrLength() > 1) input = input.normalized();
    float speed = sprint ? sprintSpeed : walkSpeed;
    Vec3 want = input * speed;

    if (mX != 0) transform().rotate({0, mX * touchTurnSpeed * dt, 0}, true);
    if (input.sqrLength() > 1e-4f) turnTowards(input, turnSpeed * dt);

    // The largest speed change in this step: 20 * 0.02 s = 0.4 on the ground, 0.12 in the air.
    float rate = (want.sqrLength() > 1e-4f ? acceleration : deceleration) * dt;
    if (!ground_.grounded) rate *= 0.3f;  // some steering in the air, not a full stop
    Vec3 next =
        walkStep(transform(), capsule.get(), ground_, rb->velocity(), want, rate, dt, stepHeight, castMask());

    // In the air next.y passes through unchanged, so gravity keeps building up the fall.
    if (ground_.grounded) {
        // Jumping starts from the ground only.
        if (jump) {
            // Assigned, not added: holding the button while the probe still finds ground cannot
            // stack jumps.
            next.y = jumpSpeed;
            if (a) a->setBool("Jump", true);
        } else {
            next.y = groundedVerticalSpeed(ground_, next.y);
        }
    }
    rb->setVelocity(next);
    rb->wakeUp();
}

// A doFly held over many steps takes off once, since isFlying then turns the request away. Landing
// needs doFly set with isFlying cleared. On foot either latch blocks the request.
void HeroController::answerFlyPulse() {
    if (!doFly) return;
    if (baseState == BaseState::Fly) {
        if (!isFlying) endFlight();
        return;
    }
    if (isFlying || isNotFlying) return;
    // Latched before canFly is tested, so a refused request also counts as answered and is not
    // retried each step.
    isFlying = true;
    if (canFly) startFlight();
}

// Sideways speed carries over into flight and only the vertical part is replaced. flightChanged()
// runs before baseState is written, here and in endFlight(), so an override still sees the old
// state.
void HeroController::startFlight() {
    rb->setUseGravity(false);
    rb->setDrag(flyDrag);
    if (a) a->setBool("Jump", true);
    Vec3 vel = rb->velocity();
    rb->setVelocity({vel.x, takeOffSpeed, vel.z});
    flightChanged(true);
    useController(isPersonInHand ? animCtrl.flyWithPersonInHand : animCtrl.fly);
    baseState = BaseState::Fly;
}

void HeroController::endFlight() {
    rb->setUseGravity(true);
    rb->setDrag(baseDrag);
    flightChanged(false);
    useController(isPersonInHand ? animCtrl.baseCWithPersonInHand : animCtrl.baseC);
    baseState = BaseState::Base;
}

void HeroController::fly(float dt) {
    if (mX != 0) transform().rotate({0, mX * touchTurnSpeed * dt, 0}, true);
    Vec3 camFwd = cam ? cam->forward() : transform().forward();
    // The camera's forward keeps its pitch, so pushing forward while looking up climbs. Sideways
    // steering follows the body's own right.
    Vec3 steer = transform().right() * h + camFwd * v;
    if (steer.sqrLength() > 1) steer = steer.normalized();
    if (steer.sqrLength() < 1e-4f) return;  // hovering: drag slows the body down
    // Only forward input turns the body; strafing or backing up keeps its facing.
    if (v > 0.1f) turnTowards(camFwd, turnSpeed * dt);
    Vec3 want = steer * flySpeed;
    Vec3 vel = rb->velocity();
    Vec3 gap = want - vel;
    float rate = flyAcceleration * dt;
    rb->setVelocity(gap.length() <= rate ? want : vel + gap.normalized() * rate);
    rb->wakeUp();
}

// The state is read once, so all the tests judge the same moment. A press during the second clip
// is set and cleared again within this call, so it does not queue another combo.
void HeroController::attacks() {
    if (!a) return;
    auto state = a->currentState();
    // Each press is held long enough for the combo's first clip to start; holding on past 0.7
    // of it carries the combo on to the second clip.
    if (doAtk1Down && state.fullPath != "PunchCombo.Punch1") a->setBool("Attack1", true);
    if ((state.fullPath == "PunchCombo.Punch1" && state.normalizedTime > 0.7 && !doAtk1) ||
        state.fullPath == "PunchCombo.Punch2")
        a->setBool("Attack1", false);
    if (doAtk2Down && state.fullPath != "KickCombo.Kick1") a->setBool("Attack2", true);
    if ((state.fullPath == "KickCombo.Kick1" && state.normalizedTime > 0.7 && !doAtk2) ||
        state.fullPath == "KickCombo.Kick2")
        a->setBool("Attack2", false);
}

// Speeds are taken in body space and divided by the reference: walking at 1.75 gives 0.5, while a
// sprint at 7 is clamped to 1. A body still rising keeps its Jump flag even if the probe finds
// ground, and 0.3 s off the ground are needed to set it, so small drops do not start the airborne
// clip.
void HeroController::animate() {
    if (!a) return;
    Vec3 local = transform().inverseTransformDirection(rb->velocity());
    float ref = baseState == BaseState::Fly ? flySpeed : walkSpeed;
    a->setFloat("AxisY", std::clamp(local.z / ref, -1.0f, 1.0f));
    a->setFloat("AxisX", std::clamp(local.x / ref, -1.0f, 1.0f));
    // Landing: back on the ground after a jump or a fall ends the airborne clip.
    if (baseState != BaseState::Fly && ground_.grounded && rb->velocity().y <= 0.1f && a->getBool("Jump") &&
        !jump)
        a->setBool("Jump", false);
    else if (baseState != BaseState::Fly && ground_.airborne > 0.3f)
        a->setBool("Jump", true);
}

}  // namespace kits
