/*
 * Turns key presses into calls on the robot's components and logs what the robot reports back. The
 * components are looked up once in start and kept as raw pointers; update polls the keys, then
 * compares the robot's state and animation with the last ones logged. Event handlers answer
 * landings, pick-ups, health changes and gunfire, and anything that must happen later runs as a
 * routine. With no robot assigned, ctrl_ stays null and update returns at once.
 */
#include "game/robot/RobotTestControls.h"

#include "engine/anim/Animator.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "game/robot/animController.h"
#include "game/ui/GpUiManager.h"
#include "kits/camerashake/CameraShake.h"

void RobotTestControls::describe(engine::Describe<RobotTestControls>& d) {
    d.field("robot", &RobotTestControls::robot)
        .field("lyingPerson", &RobotTestControls::lyingPerson)
        .field("carriedPerson", &RobotTestControls::carriedPerson)
        .field("dustParticles", &RobotTestControls::dustParticles)
        .field("shake", &RobotTestControls::shake);
}

void RobotTestControls::start() {
    // Standing in for the HUD, which says what the launcher fires: rockets first here.
    GpUiManager::fireCheckBool = true;
    GpUiManager::timeToSpawnRocket = 0.3f;
    // The launcher values above are shared statics, so they are set even without a robot; the
    // lookups below need one.
    if (!robot) return;
    ctrl_ = robot->getComponent<HeroCtrl>();
    ext_ = robot->getComponent<HeroControllerExtension>();
    launcher_ = robot->getComponentInChildren<LauncherMechanics_Handler>(true);
    guns_ = robot->getComponentsInChildren<MiniGun_FireScript_Handler>();
    if (ext_) ext_->ShowWeaponary();
    // A shake assigned in content wins; the main camera's is only the fallback.
    if (!shake) shake = kits::CameraShake::onMainCamera();
}

// The events belong to the classes rather than to one robot, and the handlers get no sender, so
// they answer whichever instance raises them.
void RobotTestControls::onEnable() {
    subs_.add(HeroControllerExtension::OnLandingEffect, this, &RobotTestControls::landing);
    subs_.add(HeroControllerExtension::HasPickedUpPerson, this, &RobotTestControls::pickedUp);
    subs_.add(HeroControllerExtension::SwitchPersons, this, &RobotTestControls::switchPersons);
    subs_.add(HeroControllerExtension::NormalizedHealthLeft, this, &RobotTestControls::health);
    subs_.add(HeroCtrl::RobotFlyingStopped, this, &RobotTestControls::flyingStopped);
    subs_.add(MiniGun_FireScript_Handler::GunBulletsFired, this, &RobotTestControls::gunHit);
}

void RobotTestControls::onDisable() {
    subs_.clear();
}

void RobotTestControls::update() {
    using engine::Input;
    if (!ctrl_) return;
    // As the HUD's buttons do: the blow, and the combo colliders that land it.
    auto* combo = robot ? robot->getComponentInChildren<animController>() : nullptr;
    if (Input::getKeyDown("J")) {
        ctrl_->DoPunch();
        // This name and Attack2 are the two for which PunchAnim also switches the combo colliders
        // on; another name would only set the animator boolean.
        if (combo) combo->PunchAnim("simplepunch");
    }
    if (Input::getKeyDown("K")) {
        ctrl_->DoKick();
        if (combo) combo->PunchAnim("Attack2");
    }
    if (Input::getKeyDown("F")) {
        // A true PlayerState is taken to mean flying, so the same key lands a flying robot and
        // lifts a standing one.
        if (ctrl_->PlayerState())
            ctrl_->StopFlying();
        else
            ctrl_->StartFlying();
    }
    if (Input::getKeyDown("P")) ctrl_->PickUpPerson();
    // Ignored unless a person is held. Hiding the carried figure undoes half of switchPersons; the
    // lying figure stays hidden.
    if (Input::getKeyDown("T") && ctrl_->isPersonInHand) {
        ctrl_->GotoNormalMode();
        if (carriedPerson) carriedPerson->setActive(false);
    }
    if (Input::getKeyDown("C")) {
        // Flipped now and flipped back by combatPulse 0.1 s later, so a press gives a short pulse
        // instead of a lasting mode. Two presses inside that time still end where they began: from
        // false the value goes true, false, true, false.
        ctrl_->doCombat = !ctrl_->doCombat;
        startRoutine(combatPulse());
    }
    if (Input::getKeyDown("R") && launcher_) {
        // The launcher may be cached while it is switched off, so its state is checked at the
        // moment of firing.
        if (launcher_->isActiveAndEnabled()) launcher_->rocketLauncher_Clicked();
    }
    if (Input::getKeyDown("B")) {
        GpUiManager::fireCheckBool = !GpUiManager::fireCheckBool;
        engine::log(GpUiManager::fireCheckBool ? "launcher rocket" : "launcher plastic bomb");
    }
    // The fireHeld_ flag allows one pending routine at a time, so fireCo_ is sure to name the one
    // that the release must stop.
    if (Input::getKeyDown("G") && !fireHeld_) {
        fireHeld_ = true;
        fireCo_ = startRoutine(fireHold());
    }
    if (Input::getKeyUp("G") && fireHeld_) {
        fireHeld_ = false;
        // Stopped before the guns are switched off. On a key released after 0.4 s the 0.7 s wait
        // is still pending, and left alone it would start the guns with nobody holding the key.
        // After a longer hold the routine has ended and the loop below does the work.
        stopRoutine(fireCo_);
        for (auto* g : guns_) g->fireButton_State(false);
    }
    if (Input::getKeyDown("H") && ext_) ext_->ApplyDamage(10);
    if (Input::getKeyDown("L") && ext_) ext_->AddHealth(10);

    int state = static_cast<int>(ctrl_->baseState);
    // Only a change is logged, which keeps the log readable at one check per frame. The -1 that
    // lastState_ starts with lets the first state be logged too, 0 included.
    if (state != lastState_) {
        lastState_ = state;
        engine::log("robot state " + std::to_string(state));
    }
    if (ctrl_->a) {
        std::string anim = ctrl_->a->currentStateName();
        if (anim != lastAnim_) {
            lastAnim_ = anim;
            engine::log("robot animator " + anim);
        }
    }
}

engine::Routine RobotTestControls::fireHold() {
    co_await engine::wait(kFireHold);
    for (auto* g : guns_) g->fireButton_State(true);
}

engine::Routine RobotTestControls::combatPulse() {
    co_await engine::wait(0.1);
    // Toggles instead of assigning a fixed value, so it reverses the key's flip whichever way that
    // went.
    if (ctrl_) ctrl_->doCombat = !ctrl_->doCombat;
}

void RobotTestControls::landing() {
    engine::log("robot landed");
    if (dustParticles) {
        // Moved before it is activated, so the dust shows at the landing spot and not where it was
        // last left.
        if (robot) dustParticles->transform().setPosition(robot->transform().position());
        dustParticles->setActive(true);
    }
    if (shake) shake->DoShake();
    startRoutine(dustOff());
}

engine::Routine RobotTestControls::dustOff() {
    co_await engine::wait(0.5);
    if (dustParticles) dustParticles->setActive(false);
}

// The count goes up on each report, with or without an enemy, and reports 0, 60, 120 and so on are
// the ones logged. If the enemy is null on such a report, that line is skipped and the next chance
// comes 60 reports later.
void RobotTestControls::gunHit(engine::GameObject* enemy) {
    // Reported every frame while locked: one line a second is enough to follow.
    if (gunReports_++ % 60 == 0 && enemy) engine::log("robot minigun on " + enemy->name());
}

void RobotTestControls::pickedUp() {
    engine::log("robot picked up a person");
}

// Works on this scene's own pair of figures, so no level number is needed to choose one.
void RobotTestControls::switchPersons() {
    if (lyingPerson) lyingPerson->setActive(false);
    if (carriedPerson) carriedPerson->setActive(true);
}

void RobotTestControls::health(float fraction) {
    engine::log("robot health " + std::to_string(fraction));
}

void RobotTestControls::flyingStopped() {
    // Asks the controller instead of assuming that flight has ended. The handler is attached on
    // enable while ctrl_ is filled in start, so a null controller is possible and logs as no.
    engine::log(std::string("robot flying ") + (ctrl_ && ctrl_->PlayerState() ? "yes" : "no"));
}
