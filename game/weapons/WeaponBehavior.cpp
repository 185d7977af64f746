/*
 * Runs one held weapon. Each update fills the situation, settles whether the weapon may shoot,
 * shades the mesh and then turns input into calls of Fire. Fire checks the gate, paces shots on
 * the audio clock and starts FireOneShot, which spends the round and casts rays, a melee sweep or
 * a pooled projectile. Reload is a second routine, and an accepted shot ends it. The steps talk
 * through shared flags such as canShoot_, meleeActive and doReleaseFire_, so their order within a
 * frame matters.
 */
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/SoundManager.h"
#include "kits/fpweapons/AmmoDisplay.h"
#include "kits/fpweapons/DamageableProp.h"
#include "kits/fpweapons/ObjectPool.h"
#include "kits/fpweapons/ShellEjection.h"
#include "kits/fpweapons/WeaponEffects.h"

using engine::Vec3;

namespace {

constexpr int kCharacterLayer = 13;
constexpr int kUnderWaterLayer = 18;
// A moment before the clock starts, for resetting the shell reload times. Even at time 0 it lies
// 16 seconds back, so a wait measured from it counts as over if it is shorter than that.
constexpr double kNever = -16;

// Full volume when the scene has no SoundManager.
float soundVolume() {
    return SoundManager::instance ? SoundManager::instance->soundValue : 1.0f;
}
double now() {
    return engine::Time::time();
}

}  // namespace

// The strings are the names the fields and the three operations are reached by, apart from the C++
// members they point to.
void WeaponBehavior::describe(engine::Describe<WeaponBehavior>& d) {
    d.field("cameraTransform", &WeaponBehavior::cameraTransform)
        .field("playerObj", &WeaponBehavior::playerObj)
        .field("objectPool", &WeaponBehavior::objectPool)
        .field("weaponEffects", &WeaponBehavior::weaponEffects)
        .field("ammoDisplay", &WeaponBehavior::ammoDisplay)
        .field("weaponMesh", &WeaponBehavior::weaponMesh)
        .field("muzzleFlash", &WeaponBehavior::muzzleFlash)
        .field("shotOrigin", &WeaponBehavior::shotOrigin)
        .field("shellEjectPosition", &WeaponBehavior::shellEjectPosition)
        .field("shellEjectPositionZoom", &WeaponBehavior::shellEjectPositionZoom)
        .field("muzzleLightObj", &WeaponBehavior::muzzleLightObj)
        .field("ammo", &WeaponBehavior::ammo)
        .field("bulletsLeft", &WeaponBehavior::bulletsLeft)
        .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
        .field("bulletsToReload", &WeaponBehavior::bulletsToReload)
        .field("maxAmmo", &WeaponBehavior::maxAmmo)
        .field("doReload", &WeaponBehavior::doReload)
        .field("damage", &WeaponBehavior::damage)
        .field("force", &WeaponBehavior::force)
        .field("range", &WeaponBehavior::range)
        .field("fireRate", &WeaponBehavior::fireRate)
        .field("projectileCount", &WeaponBehavior::projectileCount)
        .field("projectilePoolIndex", &WeaponBehavior::projectilePoolIndex)
        .field("projSpawnForward", &WeaponBehavior::projSpawnForward)
        .field("projectileForce", &WeaponBehavior::projectileForce)
        .field("pullProjectileForce", &WeaponBehavior::pullProjectileForce)
        .field("minimumProjForce", &WeaponBehavior::minimumProjForce)
        .field("projRotUp", &WeaponBehavior::projRotUp)
        .field("projRotSide", &WeaponBehavior::projRotSide)
        .field("fuseTime", &WeaponBehavior::fuseTime)
        .field("semiAuto", &WeaponBehavior::semiAuto)
        .field("burstFire", &WeaponBehavior::burstFire)
        .field("burstShots", &WeaponBehavior::burstShots)
        .field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay)
        .field("offhandMeleeAttack", &WeaponBehavior::offhandMeleeAttack)
        .field("offhandMeleeDelay", &WeaponBehavior::offhandMeleeDelay)
        .field("offhandMeleeRange", &WeaponBehavior::offhandMeleeRange)
        .field("offhandMeleeDamage", &WeaponBehavior::offhandMeleeDamage)
        .field("bulletMask", &WeaponBehavior::bulletMask)
        .field("useWeaponKick", &WeaponBehavior::useWeaponKick)
        .field("spawnShell", &WeaponBehavior::spawnShell)
        .field("useTracers", &WeaponBehavior::useTracers)
        .field("tracerOffset", &WeaponBehavior::tracerOffset)
        .field("smokeForward", &WeaponBehavior::smokeForward)
        .field("shotSpread", &WeaponBehavior::shotSpread)
        .field("useRecoilIncrease", &WeaponBehavior::useRecoilIncrease)
        .field("shotsBeforeRecoil", &WeaponBehavior::shotsBeforeRecoil)
        .field("aimDirRecoilIncrease", &WeaponBehavior::aimDirRecoilIncrease)
        .field("silentShots", &WeaponBehavior::silentShots)
        .field("fireableUnderwater", &WeaponBehavior::fireableUnderwater)
        .field("shotOriginDist", &WeaponBehavior::shotOriginDist)
        .field("muzzleLightDelay", &WeaponBehavior::muzzleLightDelay)
        .field("muzzleLightReduction", &WeaponBehavior::muzzleLightReduction)
        .field("fireSnd", &WeaponBehavior::fireSnd)
        .field("meleeSnd", &WeaponBehavior::meleeSnd)
        .field("noammoSnd", &WeaponBehavior::noammoSnd)
        .field("reloadSnd", &WeaponBehavior::reloadSnd)
        .field("reloadLastSnd", &WeaponBehavior::reloadLastSnd)
        .field("readySnd", &WeaponBehavior::readySnd)
        .field("pullSnd", &WeaponBehavior::pullSnd)
        .field("fireVol", &WeaponBehavior::fireVol)
        .field("schedulingTime", &WeaponBehavior::schedulingTime)
        .field("firingPauseMinimumTime", &WeaponBehavior::firingPauseMinimumTime)
        .field("weaponNumber", &WeaponBehavior::weaponNumber)
        .field("fireAnimSpeed", &WeaponBehavior::fireAnimSpeed)
        .field("fireAnimFadeSpeed", &WeaponBehavior::fireAnimFadeSpeed)
        .field("meleeAnimSpeed", &WeaponBehavior::meleeAnimSpeed)
        .field("haveWeapon", &WeaponBehavior::haveWeapon)
        .field("cycleSelect", &WeaponBehavior::cycleSelect)
        .field("unarmed", &WeaponBehavior::unarmed)
        .field("nonReloadWeapon", &WeaponBehavior::nonReloadWeapon)
        .field("isGrenade", &WeaponBehavior::isGrenade)
        .field("readyTime", &WeaponBehavior::readyTime)
        .field("offhandThrowReadyMod", &WeaponBehavior::offhandThrowReadyMod)
        .field("readyAnimSpeed", &WeaponBehavior::readyAnimSpeed)
        .field("reloadAnimSpeed", &WeaponBehavior::reloadAnimSpeed)
        .field("shellRldAnimSpeed", &WeaponBehavior::shellRldAnimSpeed)
        .field("PistolSprintAnim", &WeaponBehavior::PistolSprintAnim)
        .field("reloadTime", &WeaponBehavior::reloadTime)
        .field("reloadLastTime", &WeaponBehavior::reloadLastTime)
        .field("fireModeSelectable", &WeaponBehavior::fireModeSelectable)
        .field("burstAndAuto", &WeaponBehavior::burstAndAuto)
        .field("fireOnRelease", &WeaponBehavior::fireOnRelease)
        .field("pullTime", &WeaponBehavior::pullTime)
        .field("releaseTime", &WeaponBehavior::releaseTime)
        .field("maxHoldTime", &WeaponBehavior::maxHoldTime)
        .field("PullAnimSpeed", &WeaponBehavior::PullAnimSpeed)
        .field("meleeAttackTime", &WeaponBehavior::meleeAttackTime)
        .field("meleeIfNoAmmo", &WeaponBehavior::meleeIfNoAmmo)
        .field("allowDownwardMelee", &WeaponBehavior::allowDownwardMelee)
        .field("kickUp", &WeaponBehavior::kickUp)
        .field("kickSide", &WeaponBehavior::kickSide)
        .field("kickRoll", &WeaponBehavior::kickRoll)
        .field("useViewClimb", &WeaponBehavior::useViewClimb)
        .field("viewClimbUp", &WeaponBehavior::viewClimbUp)
        .field("viewClimbSide", &WeaponBehavior::viewClimbSide)
        .field("viewClimbRight", &WeaponBehavior::viewClimbRight)
        .field("viewKickIncrease", &WeaponBehavior::viewKickIncrease)
        .field("doWeaponRoll", &WeaponBehavior::doWeaponRoll)
        .field("rollSmoothSpeed", &WeaponBehavior::rollSmoothSpeed)
        .field("rollSwayAmt", &WeaponBehavior::rollSwayAmt)
        .field("walkRollBob", &WeaponBehavior::walkRollBob)
        .field("sprintRollBob", &WeaponBehavior::sprintRollBob)
        .field("zoomRollBob", &WeaponBehavior::zoomRollBob)
        .field("strafeRoll", &WeaponBehavior::strafeRoll)
        .field("shadeWeapon", &WeaponBehavior::shadeWeapon)
        .field("manualShadingMode", &WeaponBehavior::manualShadingMode)
        .field("shaded", &WeaponBehavior::shaded)
        .field("ignoreMeshShading", &WeaponBehavior::ignoreMeshShading)
        .field("shellRBPoolIndex", &WeaponBehavior::shellRBPoolIndex)
        .field("shellScale", &WeaponBehavior::shellScale)
        .field("shellEjectDelay", &WeaponBehavior::shellEjectDelay)
        .field("shellForce", &WeaponBehavior::shellForce)
        .field("shellUp", &WeaponBehavior::shellUp)
        .field("shellSide", &WeaponBehavior::shellSide)
        .field("shellForward", &WeaponBehavior::shellForward)
        .field("shellRotateUp", &WeaponBehavior::shellRotateUp)
        .field("shellRotateSide", &WeaponBehavior::shellRotateSide)
        .field("shellDuration", &WeaponBehavior::shellDuration)
        .op("InitializeWeapon", &WeaponBehavior::InitializeWeapon)
        .op("Fire", &WeaponBehavior::Fire)
        .op("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
}

// The assigned camera wins over the scene's main one. The result can be null, so callers test it
// before use.
engine::Transform* WeaponBehavior::camera() const {
    if (cameraTransform) return cameraTransform.get();
    if (auto* c = engine::Camera::main()) return &c->transform();
    return nullptr;
}

// The enum value is an index into the object's audio sources, so the order of those components
// decides which one plays what. With fewer sources than the index needs the result is null, and
// callers skip the sound.
engine::AudioSource* WeaponBehavior::source(Source s) const {
    auto list = gameObject().getComponents<engine::AudioSource>();
    size_t i = static_cast<size_t>(s);
    return i < list.size() ? list[i] : nullptr;
}

// Plays over whatever the source is already playing, at a random pitch between the two bounds. A
// missing source, audio system or clip leaves it silent.
void WeaponBehavior::playOther(const std::string& clip, float pitchLow, float pitchHigh) {
    auto* s = source(Source::Other);
    auto* audio = engine::AudioSystem::find();
    if (!s || !audio || clip.empty()) return;
    if (auto c = audio->clip(clip))
        s->playOneShot(c, soundVolume(), engine::Random::range(pitchLow, pitchHigh));
}

// Does nothing when the mesh has no animation or no state of that name, so a weapon may lack
// clips. With rewind off the clip goes on from its current time, which lets a broken-off reload
// run backwards from where it had got to.
void WeaponBehavior::playClip(const std::string& name, float speed, float fade, bool rewind, bool stopAll) {
    if (!weaponAnim_) return;
    auto* st = weaponAnim_->state(name);
    if (!st) return;
    if (rewind) weaponAnim_->rewind(name);
    st->speed = speed;
    weaponAnim_->crossFade(
        name, fade,
        stopAll ? engine::Animation::PlayMode::StopAll : engine::Animation::PlayMode::StopSameLayer);
}

void WeaponBehavior::playCameraClip(const std::string& name, float speed) {
    if (!cameraAnim_) return;
    auto* st = cameraAnim_->state(name);
    if (!st) return;
    cameraAnim_->rewind(name);
    st->speed = speed;
    cameraAnim_->crossFade(name, 0.35f);
}

// Puts the camera's reload clips at their last frame, so that a reload that is cut short does not
// go on moving the view. Clips the camera lacks are passed over.
void WeaponBehavior::endCameraReloadClips() {
    if (!cameraAnim_) return;
    for (const char* name :
         {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"})
        if (auto* st = cameraAnim_->state(name)) st->time = st->length();
}

void WeaponBehavior::start() {
    // Reload refuses to begin until kSettleTime has passed from this moment.
    wokeAt_ = now();
    if (!objectPool) objectPool = kits::ObjectPool::inScene();
    if (weaponMesh) weaponAnim_ = weaponMesh->getComponent<engine::Animation>();
    if (auto* cam = camera()) cameraAnim_ = cam->gameObject().getComponent<engine::Animation>();
    if (muzzleLightObj) muzzleLight_ = muzzleLightObj->getComponent<engine::Light>();
    // An unarmed entry stops here with initialized_ still false, so enabling it later only
    // refreshes the counter.
    if (unarmed) return;
    // A melee weapon starts with a full clip and its swings do not spend it, so the empty-clip
    // test in gateShot does not stop it while bulletsPerClip is above zero.
    if (isMelee())
        bulletsLeft = bulletsPerClip;
    else {
        if (muzzleFlash) muzzleFlash->gameObject().setActive(false);
        if (muzzleLight_) muzzleLight_->setEnabled(false);
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // does not allow. With a clip of 30, a stored 40 becomes 30 and a stored -2 becomes 0; a
        // negative clip size gives 0. Ammo and bulletsToReload are bounded the same way below.
        bulletsLeft = std::clamp(bulletsLeft, 0, std::max(0, bulletsPerClip));
    }
    // How much opacity the flash loses per second. A flash that starts at 0.5 is gone after about
    // 0.08 seconds at 6.5, 0.14 at 3.5 and 0.25 at 2.
    muzzleFlashReduction_ = projectileCount > 1 ? 2.0f : semiAuto ? 3.5f : 6.5f;
    // The same mask without the water layer, for the second ray in castRays that goes on below the
    // surface.
    liquidMask_ = bulletMask.without(kUnderWaterLayer);
    shootStartTime_ = -1;
    // An offhand blow switches silentShots on; the next ordinary shot restores the weapon's own
    // setting from this copy.
    ownSilentShots_ = silentShots;
    ammo = std::clamp(ammo, 0, std::max(0, maxAmmo));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(0, bulletsPerClip));
    // How long an ordinary shot must wait after the weapon comes back from the sprint pose;
    // gateShot adds it to recoveryTime_.
    recoveryTimeAmt_ = PistolSprintAnim ? 0.2f : 0.4f;
    if (weaponAnim_) {
        if (auto* st = weaponAnim_->state("Fire")) st->speed = fireAnimSpeed;
        if (auto* st = weaponAnim_->state("Ready")) st->speed = readyAnimSpeed;
        if (auto* st = weaponAnim_->state("Reload")) st->speed = reloadAnimSpeed;
        if (shellByShell())
            if (auto* st = weaponAnim_->state("Neutral")) st->speed = 1.5f;
    }
    InitializeWeapon();
    // From now on onEnable repeats the whole draw through InitializeWeapon instead of only
    // refreshing the counter.
    initialized_ = true;
}

void WeaponBehavior::onEnable() {
    // Drawn again by the switcher: ready pose, ready time and the counter, as at the first draw.
    if (initialized_)
        InitializeWeapon();
    else
        BulletsHandler();
}

// Prefers the assigned origin, then a point shotOriginDist behind the muzzle flash along its own
// axis, and last the weapon's position.
engine::Vec3 WeaponBehavior::reticleOrigin() const {
    if (shotOrigin) return shotOrigin->position();
    if (muzzleFlash) return muzzleFlash->position() - muzzleFlash->forward() * shotOriginDist;
    return transform().position();
}

// Puts the weapon in its freshly drawn state. A half-finished pull or reload from before is
// dropped, and the ready time starts again, so gateShot holds back shots until it has passed.
void WeaponBehavior::InitializeWeapon() {
    // Fire takes a gap longer than this since the last shot for a pause; on every draw it is set
    // to one shot interval.
    firingPauseMinimumTime = fireRate;
    CancelWeaponPull();
    stopReload();
    startTime_ = now();
    // The shorter or longer ready time counts for one draw only, because the flag is cleared right
    // after it is read. With a readyTime of 0.6 and a modifier of 0.5 the wait is 0.3 seconds.
    readyTimeAmt_ = isOffhandThrow ? readyTime * offhandThrowReadyMod : readyTime;
    isOffhandThrow = false;
    canShoot_ = true;
    // Makes the next firingPose stamp recoveryTime_ again, so the recovery wait also applies after
    // a draw.
    recoveryNoted_ = false;
    if (!unarmed) {
        playClip("Ready", readyAnimSpeed, 0.001f, true, true);
        playOther(readySnd);
    }
    BulletsHandler();
}

// Drops a draw without letting it shoot: the pending release is cleared along with the hold time
// that would have set its strength.
void WeaponBehavior::CancelWeaponPull() {
    pullAnimState_ = releaseAnimState_ = fireOnReleaseState_ = doReleaseFire_ = false;
    fireHoldTimer_ = fireHoldMult_ = 0;
}

// The display and the event carry different pairs. With 7 rounds in a clip of 30 and 90 in
// reserve, a reloading weapon shows 7 and 90 on the display, while the event says "7/30". A weapon
// that does not reload shows its ammo and 0.
void WeaponBehavior::BulletsHandler() {
    if (ammoDisplay) {
        if (unarmed || isMelee())
            ammoDisplay->hide();
        else
            ammoDisplay->show(doReload ? bulletsLeft : ammo, doReload ? ammo : 0, 0);
    }
    UpdateBulletsCount.raise(std::to_string(bulletsLeft) + "/" + std::to_string(bulletsPerClip));
}

bool WeaponBehavior::ready() const {
    return now() >= startTime_ + readyTimeAmt_;
}

// ---- Firing -----------------------------------------------------------------------------------

bool WeaponBehavior::gateShot() {
    auto& s = situation;
    // An offhand blow needs no rounds and no fresh trigger press, so it skips these tests. The
    // camera and ready-time tests further down still hold for it.
    if (!meleeActive) {
        if (doReload && bulletsLeft <= 0) return false;
        if (!doReload && ammo <= 0) return false;
        if (semiAuto && semiState_) return false;
    }
    if (s.cameraRotating) return false;
    if (s.holdingBreath && !fireableUnderwater && !meleeActive) {
        // Clicks once per press: perFrameState arms cantFireState_ again when the trigger is let
        // go. waterFireState_ makes fireInputStep hold back a released shot for as long as it is
        // set.
        if (cantFireState_) {
            playOther(noammoSnd);
            cantFireState_ = false;
            waterFireState_ = true;
        }
        return false;
    }
    if (!meleeActive && (doReload || ammo <= 0)) {
        if (!shellByShell() && reloading) return false;
        // A reload that loads shell by shell may be broken off by a shot, but only with two steps'
        // worth of shells in and more than reloadTime since the last one. With bulletsToReload at
        // 1 that means at least 2 shells. A whole-clip reload blocks shots until it ends.
        if (shellByShell()) {
            if (bulletsLeft <= 0) return false;
            bool enoughShells = bulletsLeft >= 2 * bulletsToReload && now() - reloadEndTime_ > reloadTime;
            if (reloading && !enoughShells) return false;
        }
    }
    // A released pull and an offhand blow pass even while canShoot_ is false or the weapons are
    // being switched.
    if (!((canShoot_ && !s.switching) || doReleaseFire_ || meleeActive)) return false;
    // Holds ordinary shots back until the weapon has come up from the sprint pose; firingPose
    // stamps recoveryTime_ at that change.
    if (!doReleaseFire_ && !meleeActive && now() < recoveryTime_ + recoveryTimeAmt_) return false;
    if (!ready()) return false;
    return true;
}

// May be called every frame while the trigger is held, since the checks below let a shot through
// only when one is due. lastFireTime_ and nextFireTime_ are on the audio clock, shootStartTime_ on
// the game clock; do not compare them with each other.
void WeaponBehavior::Fire() {
    if (unarmed || !gateShot()) return;
    double audio = engine::Time::audioTime();
    // Turns away calls that come too soon after the last shot. With a fireRate of 0.1 nothing
    // passes within 0.08 seconds of that shot's scheduled time.
    if (audio < lastFireTime_ + 0.8 * fireRate) return;
    // A pause restarts the schedule at the present, so no catch-up shots follow it. Held fire
    // reaches the gate up to a frame after the next shot was due (every other shot at 30 frames a
    // second); that much lateness, up to half a shot interval, keeps the rhythm instead.
    double slack = std::min<double>(engine::Time::unscaledDeltaTime(), 0.5 * fireRate);
    // With a fireRate of 0.1, a shot at 10.0 and frames of 0.033 seconds, a call at 10.12 keeps
    // the due time of 10.1, because the slack reaches to 10.133. A call at 10.5 is past it and
    // moves the due time to 10.5.
    if (audio > lastFireTime_ + firingPauseMinimumTime && audio > nextFireTime_ + slack)
        nextFireTime_ = audio;
    float scale = engine::Time::timeScale();
    // In slow motion the shot interval must have passed in game time as well.
    if (scale < 1 && now() - shootStartTime_ < fireRate) return;
    // Accepts a shot up to schedulingTime before it is due, so that its sound can be queued to
    // start at the exact moment.
    if (!(audio > nextFireTime_ - schedulingTime)) return;

    firePitch_ = engine::Random::range(0.96f, 1.0f);
    if (meleeActive) {
        if (auto* fx = source(Source::Fire); fx && engine::AudioSystem::find())
            if (auto c = engine::AudioSystem::find()->clip(meleeSnd))
                fx->playOneShot(c, fireVol * soundVolume());
        silentShots = true;
    } else {
        // Scheduled playback is used only at normal speed. At other time scales the sound plays at
        // once.
        if (scale == 1) {
            PlayerAltAutoFireSources(nextFireTime_);
        } else if (auto* fx = source(Source::Fire); fx && engine::AudioSystem::find()) {
            if (auto c = engine::AudioSystem::find()->clip(fireSnd))
                fx->playOneShot(c, fireVol * soundVolume());
        }
        silentShots = ownSilentShots_;
    }
    // The due time is stored, not the present, so lateness does not add up: a shot due at 10.1 but
    // taken at 10.12 still puts the next one at 10.2.
    lastFireTime_ = nextFireTime_;
    nextFireTime_ += fireRate;
    if (shellByShell()) {
        // The shot ends a shell-by-shell reload, so its count and clocks go back to the start. The
        // next reload must earn its two steps anew before it can be broken off.
        bulletsReloaded = 0;
        reloadStartTime_ = reloadEndTime_ = reloadLastStartTime_ = kNever;
    }
    // At most one shot routine runs: a swing still waiting for its moment of impact is dropped
    // when the next shot is accepted.
    if (shotRunning_) stopRoutine(shot_);
    shotRunning_ = true;
    shot_ = startRoutine(FireOneShot());
    stopReload();
    if (auto* other = source(Source::Other)) other->stop();
    if (!isMelee() && !meleeActive) {
        if (!situation.thirdPerson) MuzzFlash();
        if (spawnShell) {
            if (shellEjectDelay > 0) {
                shell_ = startRoutine(SpawnShell());
            } else {
                ejectShell();
            }
        }
        // Length of the current run of shots, which widens the spray and strengthens the view
        // climb. perFrameState sets it back to 0 when the firing stops.
        ++bulletsJustFired_;
    }
    if (!situation.holdingObject) {
        // fireInputStep compares this stamp with now() to learn whether its call of Fire really
        // shot.
        shootStartTime_ = now();
        shooting_ = true;
        doReleaseFire_ = false;
    }
}

// Takes the two sources in turn, so that queuing a shot does not cut off the sound of the one
// before it. The turn passes on even when the source or the audio system is missing.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
    auto* a = source(curAutofireAsource_ ? Source::Fire : Source::Auto2);
    auto* audio = engine::AudioSystem::find();
    curAutofireAsource_ = !curAutofireAsource_;
    if (!a || !audio) return;
    if (auto c = audio->clip(fireSnd)) a->setClip(c);
    a->volume = soundVolume();
    a->playScheduled(playTime);
}

engine::Routine WeaponBehavior::FireOneShot() {
    // A blow struck out of a sprint begins 0.15 seconds later.
    if (meleeActive && situation.sprintActive) co_await engine::wait(0.15);
    hitCount_ = 0;
    // Copied because offhandBlowStep can clear meleeActive during the wait below, and the choice
    // between blow, swing and shot must stay the same afterwards.
    bool blow = meleeActive;
    if (isMelee() || blow) {
        // A blow uses the left camera swing. A melee weapon alternates: with swingLeft_ false it
        // swings left now and sets the flag, so the next swing goes right.
        bool left = blow || !swingLeft_;
        playCameraClip(left ? "CameraMeleeSwingLeft" : "CameraMeleeSwingRight", left ? 1.6f : 1.7f);
        if (isMelee() && !blow) {
            playClip(swingLeft_ ? "MeleeSwingRight" : "MeleeSwingLeft", fireAnimSpeed, 0.1f);
            swingLeft_ = !swingLeft_;
        } else {
            playClip("Melee", meleeAnimSpeed, 0.1f);
        }
        // The cast below waits until the swing has had time to reach its target, so what is hit
        // depends on where the view points then, not when the button was pressed.
        co_await engine::wait(blow ? offhandMeleeDelay : meleeSwingDelay);
    } else {
        if (useWeaponKick) {
            playClip("Fire", fireAnimSpeed, fireAnimFadeSpeed);
            WeaponKick();
        }
        // A weapon that reloads spends its clip; one that does not spends ammo directly. gateShot
        // has tested the same counter, so it is above zero when the shot is accepted.
        if (doReload)
            --bulletsLeft;
        else
            --ammo;
        // Counted here, where the round is really spent, so calls that Fire turned away do not use
        // up the burst.
        if (burstFire) ++burstShotsFired_;
        BulletsHandler();
    }
    auto* cam = camera();
    if (!cam) {
        shotRunning_ = false;
        co_return;
    }
    Vec3 camPos = cam->position(), camFwd = cam->forward();
    // At least one cast, even with projectileCount at 0. A shotgun casts once per pellet with a
    // new spray direction each time, while a blow leaves the loop after its first cast.
    int casts = std::max(1, projectileCount);
    for (int i = 0; i < casts; ++i) {
        Vec3 direction = SprayDirection();
        // The aim point is what the view looks at; shots from the body's origin head for it.
        Vec3 o = origin();
        Vec3 dir = camFwd + direction;
        engine::RaycastHit aim;
        // The ray starts as far ahead of the camera as the body is from it, so with the camera 3
        // units behind the player, what stands in those 3 units is not taken for the target. When
        // nothing is hit, a point 20 times the direction vector away serves as the aim.
        Vec3 from = camPos + camFwd * (o - camPos).length();
        Vec3 aimPoint =
            engine::Physics::raycast(from, dir, aim, range, bulletMask) ? aim.point : camPos + dir * 20;
        lookDirection_ = (aimPoint - o).normalized();
        // Pool index 0 stands for a weapon that hits by ray; another index names the pooled
        // projectile to launch.
        if (projectilePoolIndex == 0 && !isMelee() && !blow)
            castRays(direction, camPos, camFwd);
        else if (isMelee() || blow)
            castMelee(direction, camPos, camFwd);
        else
            launchProjectile(direction, camPos, cam->rotation());
        if (blow) break;
    }
    shotRunning_ = false;
}

// A point 0.8 above the player's position along the player's own up axis, or the camera when no
// player is set.
Vec3 WeaponBehavior::origin() const {
    if (playerObj) return playerObj->transform().position() + playerObj->transform().up() * 0.8f;
    auto* cam = camera();
    return cam ? cam->position() : Vec3{};
}

// Gives a world direction around the weapon's forward axis with a random sideways error, not a
// bare offset. It is not of unit length, so launchProjectile normalises it.
Vec3 WeaponBehavior::SprayDirection() {
    float spread;
    bool semiSelectable = semiAuto && fireModeSelectable;
    // With a shotSpread of 0.06 the spread is 0.06 from the hip and 0.02 zoomed; a selectable
    // weapon in semi-automatic mode gets 0.03 and 0.012. Crouching then takes a quarter off, so
    // 0.06 becomes 0.045.
    if (situation.zoomed && !isMelee())
        spread = semiSelectable ? shotSpread / 5 : shotSpread / 3;
    else
        spread = semiSelectable ? shotSpread * 0.5f : shotSpread;
    float amt = situation.crouched ? spread * 0.75f : spread;
    float a = 1;
    // The spray widens with a long run of shots. With shotsBeforeRecoil at 4 and
    // aimDirRecoilIncrease at 2.4, up to 4 counted shots give a factor of 1.2; 7 counted shots
    // give 4 to the power 0.5, which is 2.
    if (useRecoilIncrease)
        a = bulletsJustFired_ > shotsBeforeRecoil
                ? std::pow(static_cast<float>(bulletsJustFired_ - shotsBeforeRecoil + 1),
                           1.2f / aimDirRecoilIncrease)
                : 1.2f;
    float u = engine::Random::value(), w = engine::Random::value();
    Vec3 local{a * amt * (1 - 2 * u), a * amt * (1 - 2 * w), 1};
    return transform().transformDirection(local);
}

void WeaponBehavior::castRays(Vec3 direction, Vec3 camPos, Vec3 camFwd) {
    (void)camFwd;
    // While dzAiming is on, the weapon's forward is added to a direction that already points
    // forward, which halves the spray: a sideways 0.06 over a forward 1 becomes 0.06 over 2.
    // Otherwise this is zero and the spray direction is used alone. castMelee reads the stored
    // value too.
    weaponLookDirection_ = situation.dzAiming ? transform().forward() : Vec3{};
    Vec3 along = situation.thirdPerson ? lookDirection_ : weaponLookDirection_ + direction;
    Vec3 from = situation.thirdPerson ? origin() : camPos;
    engine::RaycastHit hit;
    bool got = engine::Physics::raycast(from, along, hit, range, bulletMask);
    if (got) {
        HitObject(hit, along, false);
        // A shot into water goes on: a second ray starts 0.01 past the surface and uses the mask
        // without the water layer, so it can reach what lies below. That hit does damage but shows
        // no impact effects.
        if (hit.collider && hit.collider->gameObject().compareTag("Water")) {
            engine::RaycastHit below;
            if (engine::Physics::raycast(hit.point + direction.normalized() * 0.01f, direction, below, range,
                                         liquidMask_))
                HitObject(below, direction, true);
        }
    }
    if (useTracers && weaponEffects) {
        Vec3 start = camPos;
        if (auto* cam = camera())
            start = cam->position() + cam->right() * tracerOffset.x + cam->up() * tracerOffset.y +
                    cam->forward() * (smokeForward + tracerOffset.z);
        // A null end tells the tracer that nothing was hit.
        Vec3 end = got ? hit.point : Vec3{};
        weaponEffects->Tracer(start, weaponLookDirection_ + direction, got ? &end : nullptr);
    }
}

void WeaponBehavior::castMelee(Vec3 direction, Vec3 camPos, Vec3 camFwd) {
    float reach = meleeActive ? offhandMeleeRange : range;
    float radius = 0.3f * situation.capsuleRadius;
    // Lengthens the sphere sweep only; the thin ray that follows as a second try keeps the plain
    // reach.
    float heightBonus = reach * situation.heightModifier * 0.5f;
    engine::RaycastHit hit;
    if (situation.thirdPerson) {
        // The sweep starts at the camera, so the camera's distance from the player is added to
        // keep the weapon's own reach. A reach of 2 with the camera 3 away casts 5.
        float far = reach + situation.zoomDistance;
        if (engine::Physics::sphereCast(camPos, radius, camFwd, hit, far + heightBonus, bulletMask) ||
            engine::Physics::raycast(camPos, camFwd, hit, far, bulletMask))
            HitObject(hit, camFwd, false);
        return;
    }
    Vec3 along = weaponLookDirection_ + direction;
    if (engine::Physics::sphereCast(camPos, radius, along, hit, reach + heightBonus, bulletMask) ||
        engine::Physics::raycast(camPos, along, hit, reach, bulletMask))
        HitObject(hit, direction, false);
}

// Throws or shoots one pooled object. The round has been spent before this is called, so a missing
// pool or a failed spawn loses it without a projectile.
void WeaponBehavior::launchProjectile(Vec3 direction, Vec3 camPos, engine::Quat camRot) {
    if (!objectPool) return;
    float dist = situation.dzAiming ? 0.5f : projSpawnForward;
    Vec3 at;
    engine::Quat rot;
    if (situation.thirdPerson && playerObj) {
        auto& p = playerObj->transform();
        at = p.position() + p.forward() * dist + p.up() * 0.8f;
        rot = p.rotation();
    } else {
        at = camPos + camRot * Vec3::forward() * dist;
        rot = camRot;
    }
    auto* proj = objectPool->spawn(projectilePoolIndex, at, rot);
    if (!proj) return;
    lastProjectile_ = proj;
    // The projectile starts close to the player, so each of its colliders is told to ignore the
    // player's own one. Otherwise it could strike the one who launched it.
    if (playerObj)
        if (auto* mine = playerObj->getComponent<engine::Collider>())
            for (auto* c : proj->getComponentsInChildren<engine::Collider>())
                engine::Physics::ignoreCollision(*c, *mine);
    // Arrows and grenades read the draw from these two fields when they wake.
    proj->sendMessage("SetHoldMult", engine::Value(fireHoldMult_), false);
    if (auto* rb = proj->getComponent<engine::Rigidbody>()) {
        // A pooled body may still carry the motion of its last flight, which would be added to
        // this launch.
        rb->setVelocity({});
        rb->setAngularVelocity({});
        // With a projectileForce of 30, a minimum of 5 and a draw held halfway, the launch gets 30
        // * 0.5 + 5 = 20. Without pullProjectileForce it gets the full 30 however long the draw
        // was.
        float impulse =
            pullProjectileForce ? projectileForce * fireHoldMult_ + minimumProjForce : projectileForce;
        Vec3 along = (situation.thirdPerson ? lookDirection_ : direction).normalized();
        rb->addForce(along * impulse, engine::ForceMode::VelocityChange);
        if (projRotUp > 0 || projRotSide > 0)
            rb->addRelativeTorque({engine::Random::range(projRotUp, 1.5f * projRotUp),
                                   engine::Random::range(projRotSide, 1.5f * projRotSide), 0},
                                  engine::ForceMode::VelocityChange);
    }
    // Holding a grenade burns its fuse down: with a fuseTime of 4 it has 4.2 seconds left when not
    // held, 2.2 when held halfway and 0.2 when held to the end.
    if (isGrenade) proj->sendMessage("SetFuse", engine::Value(fuseTime * (1 - fireHoldMult_) + 0.2f), false);
    // Must stay last, since the launch strength and the fuse above are worked out from the hold.
    fireHoldTimer_ = fireHoldMult_ = 0;
}

// Applies push, damage and effects for one hit. The direction also scales the push, so a longer
// vector pushes harder.
void WeaponBehavior::HitObject(const engine::RaycastHit& hit, Vec3 direction, bool isSecondCast) {
    if (!hit.collider) return;
    auto& obj = hit.collider->gameObject();
    // Only free bodies that fall are pushed. The force is scaled by the physics step: at 0.02
    // seconds it is divided by 2, at 0.01 by 1.
    if (auto* rb = hit.rigidbody; rb && rb->useGravity() && !rb->isKinematic())
        rb->addForceAtPosition(direction * (force / (engine::Time::fixedDeltaTime() * 100)), hit.point);
    float dmg = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
    engine::log("Layer Hit: " + std::to_string(obj.layer()));
    OnShotHit.raise(&obj, obj.layer());
    if (obj.layer() == kCharacterLayer) {
        // Character damage lives on the body or on a parent of the part that was hit.
        if (obj.sendMessageUpwards("ApplyDamage", engine::Value(dmg), false)) ++situation.hitTimeUpdates;
    } else if (obj.layer() == 0 || obj.layer() == 1) {
        // On layers 0 and 1 only an object that itself carries a damageable prop is harmed;
        // parents are not searched as they are for characters. Each counted hit becomes one update
        // of the player's hit marker.
        if (auto* prop = obj.getComponent<kits::DamageableProp>()) {
            prop->ApplyDamage(dmg);
            ++situation.hitTimeUpdates;
        }
    }
    if (isSecondCast) return;
    showEffects(hit);
}

void WeaponBehavior::showEffects(const engine::RaycastHit& hit) {
    if (!weaponEffects) return;
    auto& obj = hit.collider->gameObject();
    bool melee = isMelee() || meleeActive;
    if (obj.compareTag("Flesh") || obj.compareTag("Enemy")) {
        // One impact effect per shot, however many pellets land on flesh: FireOneShot sets the
        // count to 0 before it casts. Bodies get no bullet marks, because the method returns here.
        if (hitCount_++ == 0) weaponEffects->ImpactEffects(hit, melee);
        return;
    }
    weaponEffects->ImpactEffects(hit, melee);
    // A trigger has no solid surface to carry a mark, so it gets the impact effect alone.
    if (!hit.collider->isTrigger()) weaponEffects->BulletMarks(hit, melee);
}

void WeaponBehavior::MuzzFlash() {
    if (!muzzleFlash) return;
    // The light stays off while the player holds breath; the flash itself is still shown.
    if (!situation.holdingBreath && muzzleLight_) {
        muzzleLight_->intensity = muzzleLightIntensity_ = 8;
        muzzleLight_->setEnabled(true);
    }
    flashTime_ = now();
    muzzleFlashAlpha_ = engine::Random::range(0.4f, 0.5f);
    // A random turn about the flash's own axis keeps successive shots from looking alike.
    muzzleFlash->setLocalRotation(
        engine::Quat::angleAxis(engine::Random::range(0.0f, 360.0f), Vec3::forward()));
    muzzleFlash->gameObject().setActive(true);
    tintFlash();
}

void WeaponBehavior::tintFlash() {
    if (!muzzleFlash) return;
    for (auto* r : muzzleFlash->gameObject().getComponentsInChildren<engine::MeshRenderer>())
        r->tint.a = muzzleFlashAlpha_;
}

// Fades flash and light separately. The flash loses opacity from the first frame, while the light
// keeps full strength until muzzleLightDelay has passed. Each is switched off when it reaches
// zero.
void WeaponBehavior::fadeFlash(float dt) {
    if (muzzleFlash && muzzleFlash->gameObject().activeSelf()) {
        muzzleFlashAlpha_ = std::max(0.0f, muzzleFlashAlpha_ - muzzleFlashReduction_ * dt);
        tintFlash();
        // In third person the flash goes out at once, whatever opacity is left.
        if (muzzleFlashAlpha_ <= 0 || situation.thirdPerson) muzzleFlash->gameObject().setActive(false);
    }
    if (muzzleLight_ && muzzleLight_->enabled() && now() - flashTime_ > muzzleLightDelay) {
        muzzleLightIntensity_ = std::max(0.0f, muzzleLightIntensity_ - muzzleLightReduction * dt);
        muzzleLight_->intensity = muzzleLightIntensity_;
        if (muzzleLightIntensity_ <= 0) muzzleLight_->setEnabled(false);
    }
}

// ---- Kick, roll and shells --------------------------------------------------------------------

void WeaponBehavior::WeaponKick() {
    auto& s = situation;
    if (s.thirdPerson) return;
    float up = kickUp, side = kickSide, roll = kickRoll;
    bool gun = !isMelee();
    // A gun that is aimed or fired prone kicks by its plain values with full roll. In the other
    // cases the kick grows by 1.75, or 2.75 when moving crouched, and the roll is halved.
    if (!((s.zoomed || s.prone) && gun)) {
        roll = kickRoll * 0.5f;
        float m = s.crouched && s.moving ? 2.75f : 1.75f;
        up *= m;
        side *= m;
    }
    side = engine::Random::range(-2 * side, 2 * side);
    // From the hip a kickUp of 2 becomes 3.5 and then a random 5.25 to 7 degrees. The camera takes
    // a tenth of the turn below, so the view jumps by roughly 0.5 to 0.7 degrees.
    up = engine::Random::range(1.5f * up, 2 * up);
    if (!s.dzAiming) {
        // Picks a side first and then a size from half the roll to the full roll, so the roll
        // never comes out close to zero.
        float v = engine::Random::value();
        float r =
            v <= 0.5f ? engine::Random::range(-roll, -0.5f * roll) : engine::Random::range(0.5f * roll, roll);
        randZkick_ = 1.5f * r;
    }
    kickUpApplied_ = up;
    kickSideApplied_ = side;
    if (auto* cam = camera()) {
        engine::Quat target = engine::Quat::euler(cam->localEulerAngles() - Vec3{up, side, 0});
        cam->setLocalRotation(engine::slerp(cam->localRotation(), target, 0.1f));
    }
    if (!useViewClimb || s.dzAiming) return;
    if (useRecoilIncrease) {
        // The climb grows with the run of shots beyond shotsBeforeRecoil, but stays at a low 0.5
        // when prone. Up to that count d is 1.2, so the upward climb below is scaled by 1.2 / 6 =
        // 0.2.
        float d = s.prone ? 0.5f
                  : bulletsJustFired_ > shotsBeforeRecoil
                      ? std::pow(static_cast<float>(bulletsJustFired_ - shotsBeforeRecoil + 1),
                                 1.2f / viewKickIncrease)
                      : 1.2f;
        if (viewClimbUp > 0) s.recoilY += d / 6 * up * 0.125f * viewClimbUp;
        if (viewClimbSide > 0 || viewClimbRight > 0)
            s.recoilX += d * 0.5f * (viewClimbRight + side * 0.25f * viewClimbSide);
    } else {
        // The climb is only added up here; PlayerWeaponLink hands it to the look after the frame
        // and sets it back to zero.
        s.recoilY += up * 0.125f * viewClimbUp;
        s.recoilX += viewClimbRight + side * 0.25f * viewClimbSide;
    }
}

engine::Routine WeaponBehavior::SpawnShell() {
    co_await engine::wait(shellEjectDelay);
    ejectShell();
}

void WeaponBehavior::ejectShell() {
    auto& s = situation;
    // The zoomed position is used only while zoomed and only if one is set. In third person the
    // weapon mesh takes the place of both.
    engine::Transform* point =
        shellEjectPositionZoom && s.zoomed ? shellEjectPositionZoom.get() : shellEjectPosition.get();
    if (s.thirdPerson && weaponMesh) point = &weaponMesh->transform();
    if (!point || !objectPool) return;
    auto* shell = objectPool->spawn(shellRBPoolIndex, point->position(), point->rotation());
    if (!shell) return;
    // Hung beside the ejection point, so the shell moves along with the weapon.
    if (shellEjectPosition && shellEjectPosition->parent())
        shell->transform().setParent(shellEjectPosition->parent());
    bool bigShell = shellScale.x > 3;
    // Shells are resized for the third-person view: a scale of 1 doubles to 2, while one of 4
    // counts as big and shrinks to 3. Small shells are also thrown half as hard again.
    Vec3 scale = s.thirdPerson ? shellScale * (bigShell ? 0.75f : 2.0f) : shellScale;
    shell->transform().setLocalScale(scale);
    // Varies each throw: sideways 0.7 to 1.1 of the set value, upwards 0.6 to 1.1, forwards 0.4 to
    // 0.6.
    Vec3 local{shellSide * (0.7f + 0.4f * engine::Random::value()),
               shellUp * (0.6f + 0.5f * engine::Random::value()),
               shellForward * (0.4f + 0.2f * engine::Random::value())};
    float f = s.thirdPerson && !bigShell ? shellForce * 1.5f : shellForce;
    auto* rb = shell->getComponent<engine::Rigidbody>();
    if (rb) {
        rb->setVelocity({});
        rb->addForce(transform().transformDirection(local) * f, engine::ForceMode::VelocityChange);
    }
    if (auto* ej = shell->getComponent<kits::ShellEjection>()) {
        ej->lifetime = static_cast<float>(shellDuration);
        ej->rotateUp = shellRotateUp;
        ej->rotateSide = shellRotateSide;
        ej->pool = objectPool.get();
        ej->InitializeShell(rb);
    }
}

void WeaponBehavior::weaponRoll() {
    float dt = engine::Time::deltaTime();
    if (!doWeaponRoll || !(engine::Time::timeScale() > 0) || !(dt > 0) || !weaponMesh) return;
    auto& s = situation;
    float bob = s.sprintActive                           ? sprintRollBob
                : (s.zoomed && !isMelee() && !reloading) ? zoomRollBob
                                                         : walkRollBob;
    // Moves a share of the way each frame, 14 percent at 0.02 seconds. The cap at 1 keeps a long
    // frame from overshooting.
    strafeSmoothed_ += (s.inputX - strafeSmoothed_) * std::min(1.0f, dt * 7);
    // Equals 1 at 60 frames a second, the rate at which the roll settings apply unscaled.
    float k = dt * 60;
    float target =
        s.zoomed ? 0.0f : k * (-strafeSmoothed_ * strafeRoll) + k * (s.moving ? -2.5f * bob * 0.1f : 0);
    // Critically damped toward the target over rollSmoothSpeed seconds.
    float omega = 2 / std::max(0.01f, rollSmoothSpeed);
    // The fraction e comes close to exp(-x) and needs no call of the exponential. It shrinks the
    // distance to the target and the speed together, so the roll settles without swinging past
    // even when frames are long.
    float x = omega * dt, e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = rollRot_ - target, temp = (rollVel_ + omega * change) * dt;
    rollVel_ = (rollVel_ - omega * temp) * e;
    rollRot_ = target + (change + temp) * e;
    Vec3 axis = muzzleFlash ? muzzleFlash->forward() : shotOrigin ? shotOrigin->forward() : Vec3{};
    // Without a muzzle flash or a shot origin the mesh is left alone, though the smoothed roll
    // above has already moved on.
    if (axis.sqrLength() == 0) return;
    Vec3 angles = weaponMesh->transform().localEulerAngles();
    weaponMesh->transform().setLocalEulerAngles({angles.x, angles.y, rollRot_});
}

// ---- Reload -----------------------------------------------------------------------------------

void WeaponBehavior::stopReload() {
    // A stopped routine does not reach its own last lines, so both flags must be cleared here.
    // Otherwise the weapon would seem to reload for ever.
    if (reloadRunning_) stopRoutine(reload_);
    reloadRunning_ = false;
    reloading = false;
}

void WeaponBehavior::beginReload(bool byPlayer) {
    if (byPlayer) sprintReloadState = true;
    if (reloadRunning_) stopRoutine(reload_);
    // Raised before the routine starts, because Reload lowers it itself when it refuses or
    // finishes.
    reloadRunning_ = true;
    reload_ = startRoutine(Reload());
}

// Moves rounds without making or losing one. A request for 20 with 12 in reserve moves 12, and a
// negative request moves none.
void WeaponBehavior::fillFromReserve(int wanted) {
    int n = std::min(std::max(0, wanted), ammo);
    bulletsLeft += n;
    ammo -= n;
}

engine::Routine WeaponBehavior::Reload() {
    auto& s = situation;
    // No reload starts during a blow, in the first kSettleTime after waking, while the weapon is
    // hidden, or in a sprint with either input axis past 0.75.
    bool blocked = meleeActive || now() < wokeAt_ + kSettleTime ||
                   (s.sprintActive && (std::abs(s.inputX) > 0.75f || std::abs(s.inputY) > 0.75f)) ||
                   s.hideWeapon;
    if (blocked) {
        reloadRunning_ = false;
        co_return;
    }
    if (ammo <= 0) {
        BulletsHandler();
        reloadRunning_ = false;
        co_return;
    }
    // Written to the situation; PlayerWeaponLink passes the end of the zoom on to the player after
    // the frame.
    s.zoomed = false;
    bool whole = !shellByShell();
    if (whole) {
        playOther(reloadSnd);
        playCameraClip(PistolSprintAnim                         ? "CameraReloadPistol"
                       : weaponNumber >= 5 && weaponNumber <= 7 ? "CameraReloadAK47"
                                                                : "CameraReloadMP5",
                       1);
        playClip("Reload", reloadAnimSpeed, 0.35f);
    }
    reloading = true;
    completedEarly_ = false;
    reloadStartTime_ = now();
    burstState_ = false;
    burstShotsFired_ = 0;
    // A whole clip takes one pass: wait, fill, leave. Shells take a pass per step, the first
    // without waiting. With 5 of 8 loaded and bulletsToReload at 1 the passes see 3, 2 and 1
    // needed, so there are three passes and two waits.
    for (bool first = true;; first = false) {
        if (whole || !first) co_await engine::wait(reloadTime);
        // Worked out after the wait, from the rounds that are in the clip at that moment.
        bulletsNeeded_ = bulletsPerClip - bulletsLeft;
        if (whole) {
            reloading = false;
            fillFromReserve(bulletsNeeded_);
            break;
        }
        if (bulletsNeeded_ <= 0) {
            reloading = false;
            bulletsReloaded = 0;
            reloadRunning_ = false;
            co_return;
        }
        int step = std::min(bulletsToReload, bulletsNeeded_);
        int before = bulletsLeft;
        fillFromReserve(step);
        bulletsReloaded += bulletsLeft - before;
        // Reads ammo after this step has taken its share, so the pass that empties the reserve is
        // also treated as the last.
        bool more = bulletsToReload < bulletsNeeded_ && ammo > 0;
        playClip("Reload", more ? shellRldAnimSpeed : 1.0f, 0.35f);
        float scale = engine::Time::timeScale();
        playOther(more ? reloadSnd : reloadLastSnd, 0.95f * scale, scale);
        playCameraClip("CameraReloadSingle", 1);
        reloadEndTime_ = now();
        BulletsHandler();
        if (!more) {
            // perFrameState reports the last-shell phase for reloadLastTime from this moment.
            reloadLastStartTime_ = now();
            reloading = false;
            reloadRunning_ = false;
            co_return;
        }
    }
    BulletsHandler();
    reloadRunning_ = false;
}

// Starts a reload if one makes sense and tells whether it did. True means the routine was started;
// Reload may still refuse it, for instance in a sprint.
bool WeaponBehavior::CheckForReload() {
    if (reloading || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip) return false;
    if (now() - shootStartTime_ <= fireRate || situation.fireHold) return false;
    beginReload(true);
    return true;
}

// ---- Per frame --------------------------------------------------------------------------------

void WeaponBehavior::firingPose() {
    // Stamps the moment of leaving the sprint pose once. Stamping it every frame would keep
    // pushing the recovery wait ahead, and no ordinary shot would pass gateShot.
    if (!recoveryNoted_) {
        recoveryTime_ = now();
        recoveryNoted_ = true;
    }
    canShoot_ = true;
}

void WeaponBehavior::perFrameState() {
    auto& s = situation;
    lastReload = now() < reloadLastStartTime_ + reloadLastTime;
    // Holding fire cancels the sprint here, so the reload is not broken off for someone who wants
    // to shoot.
    bool sprintingNow = s.sprintActive && !s.fireHold && s.moving;
    if (doReload && !offhandMeleeAttack && reloading &&
        (sprintingNow || s.hideWeapon ||
         (shellByShell() && s.fireHold && bulletsReloaded >= 2 * bulletsToReload &&
          now() - reloadEndTime_ > reloadTime))) {
        bool whole = !shellByShell();
        endCameraReloadClips();
        // Past the halfway point a clip reload counts as done: with a reloadTime of 2, breaking it
        // off after 1.2 seconds still fills the clip, and after 0.8 it does not. completedEarly_
        // allows this once until the sprint pose ends.
        if (whole && now() - reloadStartTime_ > reloadTime / 2 && !completedEarly_) {
            stopReload();
            fillFromReserve(bulletsPerClip - bulletsLeft);
            completedEarly_ = true;
            sprintReloadState = true;
            BulletsHandler();
        } else {
            stopReload();
            if (whole) {
                // Runs the reload clip backwards from where it stands; a rewind would lose that
                // place.
                playClip("Reload", -1.5f * reloadAnimSpeed, 0.35f, false);
            } else {
                bulletsReloaded = 0;
                reloadStartTime_ = reloadEndTime_ = reloadLastStartTime_ = kNever;
                playClip("Neutral", 1.5f, 0.35f);
            }
        }
    } else if (doReload && bulletsLeft <= 0 && now() - shootStartTime_ > fireRate && canShoot_ && ammo > 0 &&
               !reloading && !reloadRunning_ && !s.switching && ready()) {
        // An empty clip reloads without a key press once the last shot's interval is over. If
        // Reload refuses, it lowers reloadRunning_, and this tries again on the next frame.
        beginReload(false);
    }

    if (s.hideWeapon) {
        // A weapon put out of sight also loses its pull, so that it does not shoot when it comes
        // back.
        CancelWeaponPull();
        hidden_ = true;
        canShoot_ = false;
    } else {
        if (hidden_) {
            hidden_ = false;
            playClip("Ready", readyAnimSpeed, 0.001f, false, true);
        }
        bool sprintPose = s.sprintActive && !(reloading || s.crouched || (s.zoomed && !isMelee()) ||
                                              s.jumping || (s.fireHold && !s.prone));
        if (!sprintPose) {
            firingPose();
            completedEarly_ = false;
        } else if (s.moving) {
            // Sprinting blocks shots and clears recoveryNoted_, so the first frame out of it
            // starts a new recovery wait. A player who holds sprint but stands still keeps the
            // firing pose.
            sprintState_ = false;
            canShoot_ = false;
            recoveryNoted_ = false;
        } else {
            firingPose();
        }
    }

    // The empty click: once per press, and only where nothing is left to reload.
    if (!s.fireHold) {
        // Letting go arms the empty click again, for this check and for the one under water in
        // gateShot.
        cantFireState_ = true;
        waterFireState_ = false;
    } else if (cantFireState_ && canShoot_ && bulletsLeft <= 0 && doReload && ammo <= 0 && !meleeIfNoAmmo) {
        playOther(noammoSnd);
        shooting_ = false;
        cantFireState_ = false;
    }

    if (!s.fireModePress) {
        fireModeState_ = true;
    } else if (fireModeState_ && canShoot_ && !reloading) {
        // Changing the mode drops a burst in progress and a released shot that has not gone off
        // yet.
        burstState_ = false;
        burstShotsFired_ = 0;
        doReleaseFire_ = false;
        if (fireModeSelectable) {
            bool wasSemi = semiAuto;
            // The order is semi-automatic, burst, automatic and back to semi-automatic. Without
            // burstAndAuto the burst is left out.
            if (semiAuto) {
                semiAuto = false;
                burstFire = burstAndAuto;
            } else if (burstFire) {
                burstFire = false;
            } else {
                semiAuto = true;
            }
            muzzleFlashReduction_ = projectileCount > 1 ? 2.0f : wasSemi ? 6.5f : 3.5f;
            playOther(noammoSnd);
        }
        // One change per press; letting the button go arms it again.
        fireModeState_ = false;
    }

    // The run of shots ends 0.2 seconds after the next shot could have come: with a fireRate of
    // 0.1, 0.3 seconds after the last one.
    if (now() - shootStartTime_ > fireRate + 0.2) bulletsJustFired_ = 0;
}

void WeaponBehavior::fireOnReleaseStep() {
    auto& s = situation;
    if (!fireOnRelease || (doReload ? bulletsLeft <= 0 : ammo <= 0) || offhandMeleeAttack || s.holdingObject)
        return;
    double t = now();
    // First of three phases. Holding draws the weapon; letting go, at least pullTime after the
    // draw began, starts the release clip; and the shot follows releaseTime later. A quick tap
    // therefore still plays the whole draw.
    if (s.fireHold && t - shootStartTime_ > fireRate && t - releaseTimer_ > releaseTime) {
        fireHoldTimer_ = std::min(maxHoldTime, fireHoldTimer_ + engine::Time::deltaTime());
        // The hold runs from 0 to 1: half a second of a maxHoldTime of 2 gives 0.25. Without a
        // maximum it is 1 from the first frame, which also avoids dividing by zero.
        fireHoldMult_ = maxHoldTime > 0 ? fireHoldTimer_ / maxHoldTime : 1;
        // The clip, the sound and the start time are set once per draw, while the hold above goes
        // on growing.
        if (!pullAnimState_) {
            if (weaponAnim_)
                if (auto* st = weaponAnim_->state("Pull")) st->layer = 1;
            playClip("Pull", PullAnimSpeed, 0.35f);
            playOther(pullSnd);
            pullTimer_ = t;
            pullAnimState_ = releaseAnimState_ = fireOnReleaseState_ = true;
            doReleaseFire_ = false;
        }
    } else if (fireOnReleaseState_ && t - pullTimer_ > pullTime && ready()) {
        fireOnReleaseState_ = false;
        releaseTimer_ = t;
        if (!(doReload && reloading)) playClip("Fire", fireAnimSpeed, 0.15f, true, true);
    } else if (!fireOnReleaseState_ && t - releaseTimer_ > releaseTime && releaseAnimState_) {
        // Only asks for the shot: fireInputStep, which inputHandling runs later in the same frame,
        // passes it to Fire. During a reload the draw ends without one.
        if (!(doReload && reloading)) doReleaseFire_ = true;
        if (auto* other = source(Source::Other)) other->stop();
        releaseAnimState_ = false;
        pullAnimState_ = false;
    }
}

void WeaponBehavior::offhandBlowStep() {
    auto& s = situation;
    // A negative pitch means looking down here, so looking more than 70 degrees down blocks a blow
    // unless the weapon allows it.
    if (!offhandMeleeAttack || s.holdingObject || (s.lookPitch < -70 && !allowDownwardMelee)) return;
    double t = now();
    // The trigger also strikes when the clip is empty and meleeIfNoAmmo is set.
    bool wants = s.meleePress || (s.firePress && meleeIfNoAmmo && doReload && bulletsLeft <= 0);
    if (wants && !meleeActive && t - shootStartTime_ > fireRate && t - lastMeleeTime_ > meleeAttackTime &&
        !fireOnReleaseState_ && ready() && !(s.prone && s.moving) && !burstState_) {
        // Set before Fire is called, because gateShot and Fire treat the call as a blow only while
        // it is set.
        meleeActive = true;
        lastMeleeTime_ = t;
        meleeBlendState_ = true;
        // Clears the shot schedule, so the last shot's timing does not hold back the blow and Fire
        // starts a new schedule at the present.
        lastFireTime_ = nextFireTime_ = 0;
        stopReload();
        if (auto* other = source(Source::Other)) other->stop();
        Fire();
    }
    if (meleeActive && t - lastMeleeTime_ > meleeAttackTime) {
        meleeActive = false;
        if (shellByShell() && meleeBlendState_) playClip("Ready", readyAnimSpeed, 0.35f, false);
        meleeBlendState_ = false;
    }
}

void WeaponBehavior::fireInputStep() {
    auto& s = situation;
    // A weapon that fires on release goes further only when fireOnReleaseStep has asked for the
    // shot; holding the trigger alone does nothing here.
    if (fireOnRelease && !doReleaseFire_) {
        semiState_ = burstHold_ = false;
        return;
    }
    if (!s.fireHold && !fireOnRelease) {
        semiState_ = burstHold_ = false;
        return;
    }
    if ((doReleaseFire_ && waterFireState_) || (!fireOnRelease && meleeActive)) {
        semiState_ = burstHold_ = false;
        return;
    }
    if (burstFire) {
        // Only starts the burst; burstStep fires it. burstHold_ stays set until the trigger is let
        // go, so a held trigger gives one burst.
        if (!burstState_ && !burstHold_) {
            burstState_ = true;
            burstShotsFired_ = 0;
            burstHold_ = true;
        }
    } else if (semiAuto) {
        if (!semiState_) {
            Fire();
            // Latched only if Fire really shot in this frame. A press that comes a little too
            // early therefore stays alive and shoots as soon as the gate opens, while a held
            // trigger gives one shot.
            semiState_ = shooting_ && now() == shootStartTime_;
        }
    } else {
        // Called on every frame of a held trigger; the schedule in Fire sets the actual rate.
        Fire();
    }
}

void WeaponBehavior::burstStep() {
    if (!burstState_) return;
    // A sprint, a reload, a weapon switch or a new draw ends the burst, and the shots left in it
    // are dropped.
    if (!canShoot_ || reloading || situation.switching || !ready()) {
        burstState_ = false;
        burstShotsFired_ = 0;
        return;
    }
    // Goes on after the trigger is let go, until burstShots rounds have been spent. Calls that
    // Fire turns away are repeated on the next frame.
    if (burstShotsFired_ < burstShots)
        Fire();
    else
        burstState_ = false;
}

void WeaponBehavior::inputHandling() {
    auto& s = situation;
    fadeFlash(engine::Time::deltaTime());
    if (s.reloadPress && !reloading && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
        now() - shootStartTime_ > fireRate && !s.fireHold)
        beginReload(true);
    // The order counts: a release must set doReleaseFire_ and a blow must set meleeActive before
    // fireInputStep reads them, and a burst begun there fires its first shot in burstStep on the
    // same frame.
    fireOnReleaseStep();
    offhandBlowStep();
    fireInputStep();
    burstStep();
    if (now() - shootStartTime_ > 0.2) shooting_ = false;
}

void WeaponBehavior::update() {
    if (unarmed) return;
    bool linked = link_.bind(playerObj.get(), camera());
    if (linked) link_.fill(*this);
    frame();
    // Must follow the frame, since it collects the recoil, hits and zoom change the frame
    // produced.
    if (linked) link_.report(*this);
}

void WeaponBehavior::shadeStep() {
    constexpr double kShadeInterval = 0.25;
    auto& s = situation;
    engine::Color target{1, 1, 1, 1};
    if (shadeWeapon && s.haveSun) {
        auto* cam = camera();
        // Looks towards the sun at most four times a second and keeps the answer in between. In
        // manual mode no ray is cast and shaded stays as it was set from outside.
        if (!manualShadingMode && cam && now() - lastShadeUpdate_ >= kShadeInterval) {
            lastShadeUpdate_ = now();
            engine::RaycastHit hit;
            Vec3 lit = cam->position() - cam->up() * 0.25f;
            shaded = engine::Physics::raycast(lit, s.toSun, hit, 1000, bulletMask);
        }
        if (shaded) target = s.shadeColor;
    } else {
        shaded = false;
    }
    // Covers a tenth of the remaining difference in a frame of 0.02 seconds, so stepping into
    // shadow fades the colour instead of switching it.
    float k = std::min(1.0f, engine::Time::smoothDeltaTime() * 5);
    auto& c = smoothedColor_;
    c = {c.r + (target.r - c.r) * k, c.g + (target.g - c.g) * k, c.b + (target.b - c.b) * k, 1};
    if (!weaponMesh) return;
    for (auto* r : weaponMesh->getComponentsInChildren<engine::MeshRenderer>()) {
        if (r == ignoreMeshShading.get()) continue;
        // The alpha is kept, because tintFlash fades the muzzle flash through the same tint and
        // its renderers may sit under this mesh.
        r->tint = {c.r, c.g, c.b, r->tint.a};
    }
}

void WeaponBehavior::frame() {
    if (situation.hitPoints >= 1) perFrameState();
    shadeStep();
    float scale = engine::Time::timeScale();
    // The sounds slow down with the game. This comes before the return below, so a stopped clock
    // also brings the pitch to zero.
    if (auto* o = source(Source::Other)) o->pitch = scale;
    if (auto* f = source(Source::Fire)) f->pitch = firePitch_ * scale;
    if (auto* a = source(Source::Auto2)) a->pitch = firePitch_ * scale;
    // With time stopped no input is handled, so a press during a pause neither shoots nor reloads.
    if (!(scale > 0)) return;
    if (situation.hitPoints > 0) {
        inputHandling();
    } else if (weaponAnim_) {
        // A dead player's weapon drops its pull and fire clips instead of finishing them.
        weaponAnim_->stop("Pull");
        weaponAnim_->stop("Fire");
    }
}

// Runs after update, which has by then filled in the zoom, sprint and strafe values the roll is
// worked out from.
void WeaponBehavior::lateUpdate() {
    if (!unarmed) weaponRoll();
}
