/*
 * Drives the body from the fixed step. Each step first redoes the renderer set-up if the view has
 * changed, then places the body, then picks a clip from the walker's state. The stages share a set
 * of eased values (height, forward and sideways offset, pitch, yaw offset): choosePose moves them
 * a little towards their targets and place applies them, so a change of pose reaches the transform
 * one step later. start must have found the player and its walker, or no step does anything. Each
 * clip goes to the body and to its shadow, which are held at the same phase.
 */
#include "game/firstperson/VisibleBody.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"

namespace {
constexpr float kTurnRate = 220;  // degrees per second of the yaw offset
constexpr float kMaxSlerpSpeed = 64;
}  // namespace

// The eased working values are left out, and so is camModeSwitchedTime, which is copied from the
// camera control on each step.
void VisibleBody::describe(engine::Describe<VisibleBody>& d) {
    d.field("objectWithAnims", &VisibleBody::objectWithAnims)
        .field("AnimationComponentShadow", &VisibleBody::AnimationComponentShadow)
        .field("shadowSkinnedMesh", &VisibleBody::shadowSkinnedMesh)
        .field("fpSkinnedMesh", &VisibleBody::fpSkinnedMesh)
        .field("weaponMesh", &VisibleBody::weaponMesh)
        .field("accMesh", &VisibleBody::accMesh)
        .field("tpMeshPos", &VisibleBody::tpMeshPos)
        .field("fpShadowMeshPos", &VisibleBody::fpShadowMeshPos)
        .field("tpMeshScale", &VisibleBody::tpMeshScale)
        .field("modelStandScale", &VisibleBody::modelStandScale)
        .field("modelCrouchScale", &VisibleBody::modelCrouchScale)
        .field("modelPitch", &VisibleBody::modelPitch)
        .field("modelPitchRun", &VisibleBody::modelPitchRun)
        .field("modelForward", &VisibleBody::modelForward)
        .field("modelForwardCrouch", &VisibleBody::modelForwardCrouch)
        .field("modelForwardSwimming", &VisibleBody::modelForwardSwimming)
        .field("modelUpFP", &VisibleBody::modelUpFP)
        .field("modelUpCrouchFP", &VisibleBody::modelUpCrouchFP)
        .field("modelUp", &VisibleBody::modelUp)
        .field("modelUpCrouch", &VisibleBody::modelUpCrouch)
        .field("modelUpRun", &VisibleBody::modelUpRun)
        .field("walkAnimSpeed", &VisibleBody::walkAnimSpeed)
        .field("crouchWalkAnimSpeed", &VisibleBody::crouchWalkAnimSpeed)
        .field("sprintAnimSpeed", &VisibleBody::sprintAnimSpeed)
        .field("strafeAngle", &VisibleBody::strafeAngle)
        .field("jumpAngle", &VisibleBody::jumpAngle)
        .field("crouchAngle", &VisibleBody::crouchAngle)
        .field("idleAngle", &VisibleBody::idleAngle)
        .field("idleRight", &VisibleBody::idleRight)
        .field("crouchRight", &VisibleBody::crouchRight)
        .field("cameraControl", &VisibleBody::cameraControl)
        .field("player", &VisibleBody::player);
}

void VisibleBody::start() {
    // The search begins at the parent and stops at the nearest ancestor with an FPSPlayer; the
    // body's own object is not looked at.
    if (!player) {
        for (auto* t = transform().parent(); t && !player; t = t->parent())
            player = t->gameObject().getComponent<FPSPlayer>();
    }
    // The walker comes only from the player's object. Without it fixedUpdate returns at once,
    // while a missing input_ just makes choosePose read the walker's own axis.
    if (auto* p = player.get()) {
        walker_ = p->getComponent<kits::FpsWalker>();
        input_ = p->getComponent<InputControl>();
        if (!cameraControl)
            for (auto* cc : p->gameObject().getComponentsInChildren<kits::FpsCameraControl>()) {
                // The first camera control found under the player is taken and the others are
                // ignored.
                cameraControl = cc;
                break;
            }
    }
    if (auto* cc = cameraControl.get()) look_ = cc->getComponent<SmoothMouseLook>();
    if (auto* o = objectWithAnims.get()) anim_ = o->getComponent<engine::Animation>();
    for (auto* a : {anim_.get(), AnimationComponentShadow.get()})
        if (a) a->setWrapMode(engine::AnimationClip::WrapMode::Loop);
    // Until here the height offset is 0. Setting it now makes the first first-person step put the
    // body a full modelUpFP below the player instead of sinking there.
    modelUpAmt = modelUpFP;
    if (auto* p = player.get()) tempSmoothedPos = p->transform().position() - engine::Vec3{0, modelUpAmt, 0};
    if (auto* m = fpSkinnedMesh.get()) m->gameObject().setActive(true);
}

// Sets up what differs between the two views. It runs once per switch, since the flags set at its
// end stop fixedUpdate from calling it again until the view changes.
void VisibleBody::enterView(bool third) {
    if (auto* m = shadowSkinnedMesh.get()) {
        // The whole figure: the body and what hangs on it (a head, say).
        for (auto* part : m->gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
            part->castShadows = true;
            part->shadowsOnly = !third;
        }
        // Offset and scale go on the mesh's parent, because place rewrites this object's own
        // position and scale every step. With the defaults the third-person figure is scaled by
        // 0.95 and the first-person shadow by 1.
        if (auto* parent = m->transform().parent()) {
            parent->setLocalPosition(third ? tpMeshPos : fpShadowMeshPos);
            float s = third ? tpMeshScale : 1;
            parent->setLocalScale({s, s, s});
        }
    }
    if (auto* w = weaponMesh.get()) {
        w->castShadows = true;
        w->shadowsOnly = !third;
    }
    if (auto* a = accMesh.get()) a->setActive(third);
    // The arms carry the held weapons: in the third-person view only the body's own weapon shows,
    // but the held one keeps running (it fires from the body's weapon there).
    if (auto* f = fpSkinnedMesh.get())
        for (auto* r : f->gameObject().getComponentsInChildren<engine::MeshRenderer>(true))
            r->setEnabled(!third);
    // The two flags are opposite from now on. Both start false, so the first step always comes
    // through here, whichever view is active.
    meshState1 = !third;
    meshState2 = third;
}

void VisibleBody::fixedUpdate() {
    float sdt = engine::Time::smoothDeltaTime();
    // A paused game or a zero smoothed delta leaves the body exactly as it was.
    if (engine::Time::timeScale() <= 0 || sdt <= 0 || !player || !walker_) return;
    bool third = cameraControl && cameraControl->thirdPerson;
    if (cameraControl) camModeSwitchedTime = cameraControl->camModeSwitchedTime;
    if (third ? !meshState2 : !meshState1) enterView(third);
    place(third, sdt);
    choosePose(third, sdt);
}

// Moves, turns and scales the body with the values choosePose left in the last step. Both views
// smooth through the same tempSmoothedPos and dampvel, so after a switch the body glides from
// where it was.
void VisibleBody::place(bool third, float sdt) {
    auto& p = player->transform();
    engine::Vec3 at = p.position();
    float smooth = cameraControl ? cameraControl->positionSmoothTime : 0.02f;
    float dt = engine::Time::fixedDeltaTime();
    float yaw = p.eulerAngles().y;
    if (!third) {
        engine::Vec3 target{at.x, at.y - modelUpAmt, at.z};
        // On the first call the target is taken directly, otherwise the body would drift in from
        // the position stored by start.
        tempSmoothedPos =
            placedOnce_ ? engine::smoothDamp(tempSmoothedPos, target, dampvel, smooth, dt) : target;
        // The forward and sideways offsets are added after the smoothing, so they swing round with
        // the player at once and only the base position lags.
        transform().setPosition(tempSmoothedPos + p.forward() * modelForwardAmt + p.right() * modelRightMod);
        transform().setRotation(engine::Quat::euler({modelPitchAmt, yaw + rotAngleAmt, 0}));
        float scaleTarget = walker_->crouched ? modelCrouchScale : modelStandScale;
        // At 5 units per second, going from the standing 1.4 to the crouching 1.1 takes about 0.06
        // seconds.
        modelScaleAmt = engine::moveTowards(modelScaleAmt, scaleTarget, 5 * sdt);
    } else {
        // The target here is the player's position itself; modelUpAmt lowers the body only in the
        // first-person view.
        tempSmoothedPos = placedOnce_ ? engine::smoothDamp(tempSmoothedPos, at, dampvel, smooth, dt) : at;
        transform().setPosition(tempSmoothedPos);
        // Slow right after a view switch so the body does not snap round, then faster.
        if (engine::Time::time() - camModeSwitchedTime < smoothTime)
            slerpSpeedAmt = slerpSpeed;
        else
            slerpSpeedAmt = std::min(kMaxSlerpSpeed, slerpSpeedAmt + speedUpTime * dt);
        engine::Quat want = engine::Quat::euler({0, yaw + rotAngleAmt, 0});
        // The fraction is capped at 1: with a delta of 0.02, speed 14 covers 0.28 of the remaining
        // turn per step, while 64 would give 1.28 and overshoot.
        transform().setRotation(
            engine::slerp(transform().rotation(), want, std::min(1.0f, sdt * slerpSpeedAmt)));
        modelScaleAmt = modelStandScale;
    }
    placedOnce_ = true;
    transform().setLocalScale({modelScaleAmt, modelScaleAmt, modelScaleAmt});
}

// Tests the states in order of priority: prone or dead, off the ground or in water, strafing,
// turning on the spot, idle, then moving forward or back. Each branch eases only the offsets it
// names; the rest keep their last value.
void VisibleBody::choosePose(bool third, float sdt) {
    auto& w = *walker_;
    float dt = engine::Time::fixedDeltaTime();
    // At a fixed step of 0.02 seconds this is 4.4 degrees, so swinging from idleAngle -35 to
    // strafeAngle 40 takes about a third of a second.
    float turnStep = kTurnRate * dt;
    // No clip is chosen here, so the last one stays in force. In the first-person view the body
    // slides back to -1.75.
    if (w.prone || player->hitPoints <= 0) {
        if (!third) modelForwardAmt = engine::lerp(modelForwardAmt, -1.75f, std::min(1.0f, 7 * sdt));
        return;
    }
    if (!w.grounded || w.swimming || w.holdingBreath) {
        rotAngleAmt = engine::moveTowards(rotAngleAmt, jumpAngle, turnStep);
        modelRightMod = engine::moveTowards(modelRightMod, 0, dt);
        float fwd = (w.swimming || w.holdingBreath) && !third ? modelForwardSwimming : modelForward;
        modelForwardAmt = engine::moveTowards(modelForwardAmt, fwd, dt);
        modelUpAmt = engine::moveTowards(modelUpAmt, third ? modelUp : modelUpFP, 2 * dt);
        playClip("jump", 0.3f, 0.2f);
        return;
    }
    // Aiming slows the legs. Zoomed with inputY 0.5 and inputX 1, speedMax is 1 * 0.67, and a walk
    // then plays at 1.27 * 0.67, about 0.85.
    speedAmt = player->zoomed ? 0.67f : 1;
    float sideways = input_ ? input_->moveX : w.inputX;
    speedMax = std::max(std::fabs(w.inputY), std::fabs(w.inputX)) * speedAmt;
    bool crouched = w.crouched;
    float standUp = third ? modelUp : modelUpFP, crouchUp = third ? modelUpCrouch : modelUpCrouchFP;
    modelForwardAmt = engine::moveTowards(modelForwardAmt, crouched ? modelForwardCrouch : modelForward, dt);

    // Inputs within 0.1 of zero count as no forward movement, which leaves strafing, turning on
    // the spot or standing.
    if (std::fabs(w.inputY) <= 0.1f) {
        modelPitchAmt = engine::moveTowards(modelPitchAmt, modelPitch, 60 * dt);
        if (std::fabs(sideways) > 0.1f) {
            bool right = sideways > 0.1f;
            std::string name = std::string(crouched ? "crouch" : "") + (right ? "straferight" : "strafeleft");
            rotAngleAmt = engine::moveTowards(rotAngleAmt, 0, turnStep);
            modelRightMod = engine::moveTowards(modelRightMod, 0, dt);
            float rate = crouched ? crouchWalkAnimSpeed : w.sprintActive ? 2.0f : 1.27f;
            playClip(name, speedMax * rate, 0.3f);
            return;
        }
        // In the third-person view with tpIdleCamRotate set, the look's turning is ignored, so the
        // turning steps fade out and the idle pose takes over.
        bool idleTurn = third && look_ && look_->tpIdleCamRotate;
        float turn = idleTurn || !look_ ? 0 : look_->horizontalDelta;
        // Smoothing keeps a brief flick from starting the steps. With a delta of 0.02 and a steady
        // turn of 1 the value goes 0.2, 0.36, 0.49, passing the 0.4 threshold on the third step.
        smoothedTurnAmt = engine::lerp(smoothedTurnAmt, turn, std::min(1.0f, 10 * sdt));
        if (smoothedTurnAmt < -0.4f || smoothedTurnAmt > 0.4f) {
            // The strafe clips double as turning steps; a negative smoothed turn picks the
            // right-hand one.
            bool right = smoothedTurnAmt < -0.4f;
            std::string name = std::string(crouched ? "crouch" : "") + (right ? "straferight" : "strafeleft");
            playClip(name, crouched ? 0.7f : 1.0f, 0.4f);
            return;
        }
        if (crouched) {
            modelRightMod = engine::moveTowards(modelRightMod, crouchRight, dt);
            modelUpAmt = engine::moveTowards(modelUpAmt, crouchUp, 1.5f * dt);
            rotAngleAmt = engine::moveTowards(rotAngleAmt, crouchAngle, turnStep);
            playClip("crouchidle", 1, 0.4f);
        } else {
            modelRightMod = engine::moveTowards(modelRightMod, idleRight, dt);
            // This limit is in degrees per fixed step and is not scaled by the step length, unlike
            // turnStep.
            rotAngleAmt = engine::moveTowards(rotAngleAmt, idleAngle, third ? 4.0f : 2.0f);
            modelUpAmt = engine::moveTowards(modelUpAmt, standUp, 2 * dt);
            playClip("idle2", 1, 0.4f);
        }
        return;
    }

    // Moving back reuses the forward clips at a negative speed: inputY -1 without zoom plays
    // "walk" at -1.27.
    float direction = w.inputY < 0 ? -1.0f : 1.0f;
    if (crouched) {
        // The crouched walk has a fixed rate; speedMax does not scale it as it does the walk and
        // the run.
        playClip("crouchwalk", crouchWalkAnimSpeed * direction, 0.3f);
        modelUpAmt = engine::moveTowards(modelUpAmt, crouchUp, 1.5f * dt);
    } else if (w.sprintActive) {
        playClip("run", sprintAnimSpeed * speedMax * direction, 0.25f);
        modelUpAmt = engine::moveTowards(modelUpAmt, modelUpRun, 2 * dt);
        modelPitchAmt = engine::moveTowards(modelPitchAmt, modelPitchRun, 60 * dt);
    } else {
        playClip("walk", walkAnimSpeed * speedMax * direction, 0.25f);
        modelUpAmt = engine::moveTowards(modelUpAmt, standUp, 2 * dt);
        modelPitchAmt = engine::moveTowards(modelPitchAmt, modelPitch, 60 * dt);
    }
    // Beyond the 0.1 dead zone, anything that is not forward is backward. The body's lean is
    // mirrored then: right with forward aims at +40 degrees, right with back at -40.
    bool forward = w.inputY > 0.1f;
    float yawTarget = 0;
    if (sideways > 0.1f)
        yawTarget = forward ? strafeAngle : -strafeAngle;
    else if (sideways < -0.1f)
        yawTarget = forward ? -strafeAngle : strafeAngle;
    rotAngleAmt = engine::moveTowards(rotAngleAmt, yawTarget, turnStep);
    modelRightMod = engine::moveTowards(modelRightMod, 0, dt);
}

// Called on each step that picks a clip, so speed changes apply even while the name stays the
// same.
void VisibleBody::playClip(const std::string& name, float speed, float fade) {
    clip_ = name;
    clipSpeed_ = speed;
    // Below zero means no phase has been taken yet. The first component that has the clip supplies
    // it and the other is set to the same fraction: 0.25 in a clip of length 2 gives time 0.5.
    // Working in fractions lets the two clips differ in length.
    double normalized = -1;
    for (auto* a : {anim_.get(), AnimationComponentShadow.get()}) {
        if (!a) continue;
        a->crossFade(name, fade);
        if (auto* s = a->state(name)) {
            s->speed = speed;
            // The shadow keeps step with the body.
            if (normalized < 0)
                normalized = s->normalizedTime();
            else if (s->length() > 0)
                s->time = normalized * s->length();
        }
    }
}
