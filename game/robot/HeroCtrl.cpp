/*
 * Turns the game's requests into inputs held for a short time on the hero kit's controller. A
 * flight request is a loop: StartFlying or StopFlying flips doFly, flyPulse waits, flips it back
 * and calls the same method again, until baseState shows the wanted result. RobotFlyingStopped is
 * then raised, for take-off as well as landing. Attacks and the hit reaction also raise flags that
 * a routine lowers later.
 */
#include "game/robot/HeroCtrl.h"

#include "engine/anim/Animator.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "game/flow/SoundManager.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/state/GameConstants.h"

void HeroCtrl::describe(engine::Describe<HeroCtrl>& d) {
    d.inherit<kits::HeroController>()
        .field("maxFlyPulses", &HeroCtrl::maxFlyPulses)
        .op("StartFlying", &HeroCtrl::StartFlying)
        .op("StopFlying", &HeroCtrl::StopFlying)
        .op("DoPunch", &HeroCtrl::DoPunch)
        .op("DoKick", &HeroCtrl::DoKick)
        .op("GotHit", &HeroCtrl::GotHit)
        .op("PickUpPerson", &HeroCtrl::PickUpPerson)
        .op("GotoNormalMode", &HeroCtrl::GotoNormalMode)
        .op("SetPickUpAnimValue", &HeroCtrl::SetPickUpAnimValue)
        .op("ChangeAnimator", &HeroCtrl::ChangeAnimator)
        .op("GotoIdlePosition", &HeroCtrl::GotoIdlePosition)
        .op("PlayAttackSound", &HeroCtrl::PlayAttackSound);
}

void HeroCtrl::awake() {
    kits::HeroController::awake();
    extension_ = getComponent<HeroControllerExtension>();
}

void HeroCtrl::onDisable() {
    // Routines stop with the object; a pulse cut short must not leave the input held.
    doFly = false;
    doAtk1Down = doAtk1 = doAtk2Down = doAtk2 = false;
}

void HeroCtrl::setFlyParticles(bool on) {
    // Looks again in case awake found no extension.
    if (!extension_) extension_ = getComponent<HeroControllerExtension>();
    if (extension_) extension_->SetFlyParticles(on);
}

void HeroCtrl::flightChanged(bool flying) {
    setFlyParticles(flying);
}

void HeroCtrl::StartFlying() {
    GameConstants::isFlying = true;
    // These members are separate from GameConstants::isFlying, which already says true here; both
    // stay false while take-off is being requested.
    isFlying = false;
    isNotFlying = false;
    if (baseState == BaseState::Fly) {
        flyPulses_ = 0;
        RobotFlyingStopped.raise();
        return;
    }
    // Repeats from flyPulse come through here too. With a limit of 10, ten pulses go out over
    // about one second and the eleventh entry gives up.
    if (++flyPulses_ > maxFlyPulses) {
        // Flight is not allowed here: stop asking, and let the game read the state again.
        engine::log("Flight request given up: the robot cannot fly");
        flyPulses_ = 0;
        GameConstants::isFlying = false;
        setFlyParticles(false);
        RobotFlyingStopped.raise();
        return;
    }
    setFlyParticles(true);
    doFly = !doFly;
    startRoutine(flyPulse(true));
}

void HeroCtrl::StopFlying() {
    // Gives the next take-off request its full number of pulses. Landing itself has no limit and
    // repeats until baseState leaves Fly.
    flyPulses_ = 0;
    GameConstants::isFlying = false;
    isFlying = false;
    isNotFlying = true;
    if (baseState == BaseState::Fly) {
        setFlyParticles(false);
        doFly = !doFly;
        startRoutine(flyPulse(false));
        return;
    }
    RobotFlyingStopped.raise();
}

engine::Routine HeroCtrl::flyPulse(bool starting) {
    co_await engine::wait(0.1);
    // Releases the input flipped before the wait, so that the next entry can press it afresh.
    doFly = !doFly;
    if (starting)
        StartFlying();
    else
        StopFlying();
}

void HeroCtrl::DoPunch() {
    engine::log("Do Punch");
    doAtk1Down = doAtk1 = true;
    startRoutine(clearAttack());
}

void HeroCtrl::DoKick() {
    engine::log("Do Kick");
    doAtk2Down = doAtk2 = true;
    startRoutine(clearAttack());
}

engine::Routine HeroCtrl::clearAttack() {
    co_await engine::wait(0.5);
    doAtk1Down = doAtk1 = doAtk2Down = doAtk2 = false;
}

void HeroCtrl::GotHit() {
    // Hits taken in any other state, such as flight, give neither sound nor reaction.
    if (baseState != BaseState::Base) return;
    if (SoundManager::instance) SoundManager::instance->PlayRobotHitSound();
    if (a) a->setBool("GotHit", true);
    startRoutine(clearHit());
}

engine::Routine HeroCtrl::clearHit() {
    co_await engine::wait(0.5);
    if (a) a->setBool("GotHit", false);
}

void HeroCtrl::PickUpPerson() {
    // Ignored unless the base controller is in use, so a robot already switched to the carrying
    // one does not flip the flag again. The PickUp value set below is lowered by
    // HeroControllerExtension::pickupAnimHandler.
    if (controllerName() != animCtrl.baseC) return;
    isPersonInHand = !isPersonInHand;
    SetPickUpAnimValue(true);
}

void HeroCtrl::GotoNormalMode() {
    StopFlying();
    // Undoes the flip made in PickUpPerson, so this call belongs after a pick-up.
    isPersonInHand = !isPersonInHand;
    useController(animCtrl.baseC);
}

void HeroCtrl::SetPickUpAnimValue(bool on) {
    if (a) a->setBool("PickUp", on);
}

void HeroCtrl::ChangeAnimator() {
    useController(animCtrl.baseCWithPersonInHand);
}

void HeroCtrl::GotoIdlePosition() {
    engine::log("Going Idle");
    if (!a) return;
    a->setFloat("AxisY", 0);
    a->setFloat("AxisX", 0);
}

void HeroCtrl::PlayAttackSound() {
    if (SoundManager::instance) SoundManager::instance->PlayAttackSound();
}
