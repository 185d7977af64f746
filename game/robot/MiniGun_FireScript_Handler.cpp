/*
 * Casts an aim line each frame, works the lock and crosshairs from what it hits, then applies the
 * firing effects from the button. The lock and the button are independent: an enemy is acquired
 * and reported with the button up, and the effects run with nothing locked. Two routines carry the
 * timing, one for acquiring the lock and one for dropping spent shells. Flags guard both, because
 * lateUpdate asks for them again on each frame.
 */
#include "game/robot/MiniGun_FireScript_Handler.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineTracer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/flow/SoundManager.h"
#include "kits/camerashake/CameraShake.h"

void MiniGun_FireScript_Handler::describe(engine::Describe<MiniGun_FireScript_Handler>& d) {
    d.field("startPosition", &MiniGun_FireScript_Handler::startPosition)
        .field("miniGun_FrontSideRotator", &MiniGun_FireScript_Handler::miniGun_FrontSideRotator)
        .field("emptyShellSpawn_location", &MiniGun_FireScript_Handler::emptyShellSpawn_location)
        .field("emptyshells", &MiniGun_FireScript_Handler::emptyshells)
        .field("bulletTracer", &MiniGun_FireScript_Handler::bulletTracer)
        .field("scanner", &MiniGun_FireScript_Handler::scanner)
        .field("targetLocked", &MiniGun_FireScript_Handler::targetLocked)
        .field("greenCrossHair", &MiniGun_FireScript_Handler::greenCrossHair)
        .field("redCrossHair", &MiniGun_FireScript_Handler::redCrossHair)
        .field("cam", &MiniGun_FireScript_Handler::cam)
        .field("aimMask", &MiniGun_FireScript_Handler::aimMask)
        .field("aimRadius", &MiniGun_FireScript_Handler::aimRadius)
        .field("gunStartFiring", &MiniGun_FireScript_Handler::gunStartFiring)
        .field("firing", &MiniGun_FireScript_Handler::firing)
        .field("stopping", &MiniGun_FireScript_Handler::stopping)
        .op("fireButton_State", &MiniGun_FireScript_Handler::fireButton_State);
}

namespace {
void show(engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void MiniGun_FireScript_Handler::start() {
    if (!cam) cam = kits::CameraShake::onMainCamera();
    // Looked up once, as effects uses it on each frame.
    if (bulletTracer) tracer_ = bulletTracer->getComponent<engine::ParticleEmitter>();
}

// The routines stop with the object and cannot lower their own flags. Left raised, these would
// keep a new lock or shell routine from starting after the gun is enabled again.
void MiniGun_FireScript_Handler::onDisable() {
    lockRunning_ = shellsRunning_ = false;
    onceAgain = false;
}

void MiniGun_FireScript_Handler::fireButton_State(bool on) {
    gunStartFiring = on;
}

void MiniGun_FireScript_Handler::effects(bool on) {
    firing = on;
    stopping = !on;
    if (SoundManager::instance) SoundManager::instance->SetMiniGunFiredSound(on);
    if (miniGun_FrontSideRotator)
        if (auto* mesh = miniGun_FrontSideRotator->transform().child(0)) mesh->gameObject().setActive(on);
    if (tracer_) tracer_->emitting = on;
    // This runs each frame while firing, so without the flag a new shell routine would start every
    // time.
    if (on && !shellsRunning_) {
        once = true;
        shellsRunning_ = true;
        startRoutine(spentShells());
    }
}

void MiniGun_FireScript_Handler::clearLock() {
    // A lock still being acquired is called off too, or it would lock on to whatever the line
    // rests on half a second later.
    if (lockRunning_) stopRoutine(lock_);
    lockRunning_ = false;
    isTargetLocked = false;
    onceAgain = false;
    show(scanner, false);
    show(targetLocked, false);
}

void MiniGun_FireScript_Handler::lateUpdate() {
    auto* muzzle = transform().child(0);
    if (startPosition && muzzle) {
        engine::Vec3 from = startPosition->position(), to = muzzle->position();
        engine::RaycastHit h;
        // When the line hits nothing, the lock and crosshairs keep their last state; only hitting
        // something other than an enemy clears them.
        if (aimAlong(from, to, h)) {
            hit = h;
            bool enemy = h.collider && h.collider->gameObject().compareTag("Enemy");
            if (!enemy) {
                show(greenCrossHair, true);
                show(redCrossHair, false);
                clearLock();
                once = false;
            } else if (!isTargetLocked) {
                // Raised from the first frame on an enemy until the lock is gained or called off,
                // so the half-second wait is started once and not restarted by each frame. The
                // lock is not tied to one enemy: passing straight from one to another keeps it.
                if (!onceAgain) {
                    onceAgain = true;
                    lockRunning_ = true;
                    lock_ = startRoutine(lockOn());
                }
            } else {
                // The report follows the lock; the shake, like the other effects, follows the
                // fire button, so a lock held with the button up is silent and still.
                if (gunStartFiring && cam && !cam->isShaking()) cam->DoShake();
                show(greenCrossHair, false);
                show(redCrossHair, true);
                if (gunStartFiring)
                    if (auto* line =
                            bulletTracer ? bulletTracer->getComponent<engine::LineTracer>() : nullptr)
                        line->show(to, h.point);
                GunBulletsFired.raise(&h.collider->gameObject());
            }
        }
    }
    if (!gunStartFiring) once = false;
    // Runs whatever the aim line found, so releasing the button ends the sound and tracer even
    // when nothing is hit.
    effects(gunStartFiring);
}

// A radius of zero or less selects the bare line. Otherwise a ball is swept over the same length,
// which needs a unit direction, so points that coincide count as no hit instead of dividing by
// zero.
bool MiniGun_FireScript_Handler::aimAlong(engine::Vec3 from, engine::Vec3 to, engine::RaycastHit& h) const {
    if (aimRadius <= 0) return engine::Physics::linecast(from, to, h, aimMask);
    engine::Vec3 gap = to - from;
    float length = gap.length();
    if (length <= 1e-6f) return false;
    return engine::Physics::sphereCast(from, aimRadius, gap.normalized(), h, length, aimMask);
}

engine::Routine MiniGun_FireScript_Handler::lockOn() {
    show(scanner, true);
    co_await engine::wait(kLockTime);
    // Lowered once the wait is over, so clearLock will not try to stop this routine from here on.
    lockRunning_ = false;
    show(scanner, false);
    show(targetLocked, true);
    isTargetLocked = true;
    onceAgain = false;
}

engine::Routine MiniGun_FireScript_Handler::spentShells() {
    for (;;) {
        // A shell every 0.1 seconds, each living 3, leaves about 30 in the scene per gun during a
        // long burst.
        co_await engine::wait(kShellInterval);
        // Tested only after each wait, so a button released and pressed again within one interval
        // carries on with this same routine.
        if (!firing) break;
        if (emptyshells && emptyShellSpawn_location) {
            auto& at = emptyShellSpawn_location->transform();
            if (auto* shell = engine::Instantiate(*emptyshells, at.position(), at.rotation())) {
                shell->setActive(true);
                // Spent shells are scenery: they go after a while so a long burst cannot pile up.
                engine::Destroy(shell, kShellLife);
            }
        }
    }
    // Lets the next press start a new routine.
    shellsRunning_ = false;
    once = false;
}
