/*
 * Drives a rigidbody capsule from input fields that other code fills in. Each physics step first
 * probes the ground, then settles the crouch, then moves, because the later stages rely on
 * `grounded` and `crouched` from the earlier ones. The horizontal velocity is eased towards the
 * wanted one by `walkStep`, and the jump or ground speed is put on top before the result goes back
 * to the body. The eye height is smoothed separately from the capsule, and `eyePosition` exposes
 * it to the camera.
 */
#include "kits/firstperson/FpsWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/hero/CapsuleMotion.h"

namespace kits {

using engine::Vec3;

void FpsWalker::describe(engine::Describe<FpsWalker>& d) {
    d.field("inputX", &FpsWalker::inputX)
        .field("inputY", &FpsWalker::inputY)
        .field("sprintHold", &FpsWalker::sprintHold)
        .field("jumpHold", &FpsWalker::jumpHold)
        .field("crouchHold", &FpsWalker::crouchHold)
        .field("view", &FpsWalker::view)
        .field("walkSpeed", &FpsWalker::walkSpeed)
        .field("sprintSpeed", &FpsWalker::sprintSpeed)
        .field("crouchSpeed", &FpsWalker::crouchSpeed)
        .field("backwardSpeedPercentage", &FpsWalker::backwardSpeedPercentage)
        .field("strafeSpeedPercentage", &FpsWalker::strafeSpeedPercentage)
        .field("moveSpeedMult", &FpsWalker::moveSpeedMult)
        .field("acceleration", &FpsWalker::acceleration)
        .field("jumpSpeed", &FpsWalker::jumpSpeed)
        .field("standingHeight", &FpsWalker::standingHeight)
        .field("crouchingHeight", &FpsWalker::crouchingHeight)
        .field("eyeBelowTop", &FpsWalker::eyeBelowTop)
        .field("crouchSpeedOfEye", &FpsWalker::crouchSpeedOfEye)
        .field("stepHeight", &FpsWalker::stepHeight)
        .field("maxSlope", &FpsWalker::maxSlope)
        .field("groundDistance", &FpsWalker::groundDistance)
        .field("groundMask", &FpsWalker::groundMask)
        .field("grounded", &FpsWalker::grounded)
        .field("crouched", &FpsWalker::crouched)
        .field("sprintActive", &FpsWalker::sprintActive)
        .field("holdingObject", &FpsWalker::holdingObject)
        .field("hideWeapon", &FpsWalker::hideWeapon)
        .op("cancelSprint", &FpsWalker::cancelSprint);
}

void FpsWalker::awake() {
    rb_ = getComponent<engine::Rigidbody>();
    capsule_ = getComponent<engine::CapsuleCollider>();
    // Physics must not tip the capsule over; `move` sets the facing itself.
    if (rb_) rb_->setFreezeRotation(true);
    if (capsule_) {
        capsule_->setHeight(standingHeight);
        // A centre at half the height puts the capsule's bottom at the object's origin, which is
        // therefore the feet.
        capsule_->setCenter({0, standingHeight * 0.5f, 0});
    }
    eyeHeight_ = standingHeight - eyeBelowTop;
}

// The walker's own layer is left out so that its casts do not hit its own capsule.
engine::LayerMask FpsWalker::castMask() const {
    return groundMask.without(gameObject().layer());
}

Vec3 FpsWalker::velocity() const {
    return rb_ ? rb_->velocity() : Vec3{};
}

// Clears the request as well as the state, since a `sprintHold` left on would restart the sprint
// in the next `move`. The stop time is stamped only if a sprint was running.
void FpsWalker::cancelSprint() {
    if (sprintActive) sprintStopTime = engine::Time::time();
    sprintActive = false;
    sprintHold = false;
}

bool FpsWalker::canRun() const {
    // Backward input counts here, while an actual sprint in `move` needs forward input.
    return grounded && !crouched && std::fabs(inputY) > 0.1f;
}

Vec3 FpsWalker::eyePosition() const {
    return transform().position() + Vec3::up() * eyeHeight_;
}

void FpsWalker::fixedUpdate() {
    if (!rb_ || !capsule_) return;
    float dt = engine::Time::fixedDeltaTime();
    probe();
    crouchOrStand(dt);
    move(dt);
}

void FpsWalker::probe() {
    ground_.probe(capsule_.get(), groundDistance, maxSlope, castMask(), engine::Time::fixedDeltaTime());
    grounded = ground_.grounded;
    // Just after take-off the probe can still reach the ground, so a jump ends only once the body
    // has also stopped rising.
    if (grounded && rb_->velocity().y <= 0.1f) jumping = false;
}

bool FpsWalker::headroomFor(float height) const {
    CapsuleShape shape;
    if (!capsuleShapeOf(*capsule_, shape)) return true;
    float rise = height - capsule_->height();
    if (rise <= 0) return true;
    engine::RaycastHit hit;
    return !engine::Physics::sphereCast(shape.top, shape.radius * 0.95f, Vec3::up(), hit, rise, castMask());
}

void FpsWalker::crouchOrStand(float dt) {
    bool want = crouchHold;
    // Standing up under a low ceiling would push the capsule into it.
    if (crouched && !want && !headroomFor(standingHeight)) want = true;
    // The capsule is resized only on a change, and its centre moves with the height so that the
    // feet stay where they are.
    if (want != crouched) {
        crouched = want;
        float h = crouched ? crouchingHeight : standingHeight;
        capsule_->setHeight(h);
        capsule_->setCenter({0, h * 0.5f, 0});
    }
    float eyeTarget = (crouched ? crouchingHeight : standingHeight) - eyeBelowTop;
    // The capsule changes at once but the eye travels at `crouchSpeedOfEye` per second, so the
    // view does not jump.
    eyeHeight_ = engine::moveTowards(eyeHeight_, eyeTarget, crouchSpeedOfEye * dt);
    // Zero when standing and negative when lowered: heights of 1.8 and 1.0 settle at -0.8 in a
    // crouch.
    heightModifier = eyeHeight_ - (standingHeight - eyeBelowTop);
}

void FpsWalker::move(float dt) {
    Vec3 fwd = flat(view ? view->forward() : transform().forward());
    // A view straight up or down has no usable horizontal direction to normalize, so world forward
    // is used.
    fwd = fwd.sqrLength() > 1e-6f ? fwd.normalized() : Vec3::forward();
    // The body faces where the view looks: the player's forward is the aim's yaw.
    transform().setRotation(engine::Quat::lookRotation(fwd));
    Vec3 right = cross(Vec3::up(), fwd);

    float x = std::clamp(inputX, -1.0f, 1.0f), y = std::clamp(inputY, -1.0f, 1.0f);
    bool sprinting = sprintHold && y > 0.1f && grounded && !crouched;
    // Catches every way a sprint can end within a step: released key, lost forward input, a crouch
    // or leaving the ground.
    if (sprintActive && !sprinting) sprintStopTime = engine::Time::time();
    sprintActive = sprinting;

    float speed = crouched ? crouchSpeed : sprinting ? sprintSpeed : walkSpeed;
    float forwardPart = y < 0 ? y * backwardSpeedPercentage : y;
    Vec3 input = right * (x * strafeSpeedPercentage) + fwd * forwardPart;
    // Keeps diagonals from being faster: full input both ways at full strafe speed has length 1.41
    // and is cut to 1. Shorter input is left alone, so a half-pushed stick walks slower.
    if (input.sqrLength() > 1) input = input.normalized();
    // The multiplier can only speed the walker up; 0.5 acts as 1.
    Vec3 want = input * speed * std::max(moveSpeedMult, 1.0f);

    // In the air the velocity changes at a fifth of the ground rate, so a jump mostly keeps its
    // momentum.
    float rate = acceleration * dt * (grounded ? 1.0f : 0.2f);
    Vec3 next = walkStep(transform(), capsule_.get(), ground_, rb_->velocity(), want, rate, dt, stepHeight,
                         castMask());

    // Only a fresh press jumps. `jumpWas_` is updated in the air too, so holding the key through a
    // landing does not jump again.
    bool jumpDown = jumpHold && !jumpWas_;
    jumpWas_ = jumpHold;
    if (grounded) {
        // The jump replaces the vertical speed instead of adding to it, so its take-off does not
        // depend on the slope. A press made while crouched is used up without a jump.
        if (jumpDown && !crouched) {
            next.y = jumpSpeed;
            jumping = true;
        } else {
            next.y = groundedVerticalSpeed(ground_, next.y);
        }
    }
    rb_->setVelocity(next);
    rb_->wakeUp();
}

}  // namespace kits
