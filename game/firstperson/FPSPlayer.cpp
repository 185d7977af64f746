/*
 * Runs the first-person character from state that is polled on each physics step. Input, sights
 * and the drawn weapon's view are turned into zoom, bullet time, crosshair visibility and use
 * actions, while damage, healing and pickups arrive as calls or events between steps. Timestamps
 * such as hitTime, usePressTime and zoomStopTime link the two: one method stamps them and another
 * compares them with the clock. start() saves the physics step and the collision table before
 * changing them, and onDisable() puts both back. Scene parts found in findParts() may be null, so
 * they are tested before use.
 */
#include "game/firstperson/FPSPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/flow/SoundManager.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/IronSights.h"
#include "kits/firstperson/NpcAgent.h"
#include "kits/firstperson/NpcRegistry.h"
#include "kits/firstperson/Pickup.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "kits/firstperson/WeaponPivot.h"

namespace {
// The alpha is the peak of the overlay; painFadeback scales it by the damage taken.
constexpr engine::Color kPainColor{0.221f, 0, 0, 0.44f};
constexpr int kPlayerLayer = 11, kEnemyLayer = 13;
constexpr double kRunLookPause = 0.4;  // after a sprint the reticle stays plain this long
// Longest distance at which a use press can send followers to a point.
constexpr float kCommandReach = 500;

// May return null in a scene without a sound manager, so callers test the result before playing.
SoundManager* sounds() {
    return SoundManager::instance;
}
}  // namespace

// The strings are the names by which the fields and operations are reached. "ApplyDamage" goes to
// the wrapper without an attacker, so damage sent by name can never be blocked. "Die" has to stay
// registered because ApplyDamage sends it by name.
void FPSPlayer::describe(engine::Describe<FPSPlayer>& d) {
    d.field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("showHpUnderZero", &FPSPlayer::showHpUnderZero)
        .field("invulnerable", &FPSPlayer::invulnerable)
        .field("regenerateHealth", &FPSPlayer::regenerateHealth)
        .field("maxRegenHealth", &FPSPlayer::maxRegenHealth)
        .field("healthRegenDelay", &FPSPlayer::healthRegenDelay)
        .field("healthRegenRate", &FPSPlayer::healthRegenRate)
        .field("usePlayerHunger", &FPSPlayer::usePlayerHunger)
        .field("maxHungerPoints", &FPSPlayer::maxHungerPoints)
        .field("hungerPoints", &FPSPlayer::hungerPoints)
        .field("usePlayerThirst", &FPSPlayer::usePlayerThirst)
        .field("maxThirstPoints", &FPSPlayer::maxThirstPoints)
        .field("thirstPoints", &FPSPlayer::thirstPoints)
        .field("allowBulletTime", &FPSPlayer::allowBulletTime)
        .field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed)
        .field("sloMoMoveSpeed", &FPSPlayer::sloMoMoveSpeed)
        .field("bulletTimeActive", &FPSPlayer::bulletTimeActive)
        .field("painTexture", &FPSPlayer::painTexture)
        .field("painFadeObj", &FPSPlayer::painFadeObj)
        .field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj)
        .field("blockParticles", &FPSPlayer::blockParticles)
        .field("blockParticlesPos", &FPSPlayer::blockParticlesPos)
        .field("blockState", &FPSPlayer::blockState)
        .field("canBackstab", &FPSPlayer::canBackstab)
        .field("zoomed", &FPSPlayer::zoomed)
        .field("zoomDelay", &FPSPlayer::zoomDelay)
        .field("crosshairEnabled", &FPSPlayer::crosshairEnabled)
        .field("crosshairSize", &FPSPlayer::crosshairSize)
        .field("raycastCrosshair", &FPSPlayer::raycastCrosshair)
        .field("aimingReticle", &FPSPlayer::aimingReticle)
        .field("enemyAimingReticle", &FPSPlayer::enemyAimingReticle)
        .field("hitmarkerReticle", &FPSPlayer::hitmarkerReticle)
        .field("pickupReticle", &FPSPlayer::pickupReticle)
        .field("reticleColor", &FPSPlayer::reticleColor)
        .field("pickupReticleColor", &FPSPlayer::pickupReticleColor)
        .field("hitmarkerColor", &FPSPlayer::hitmarkerColor)
        .field("rayMask", &FPSPlayer::rayMask)
        .field("reachDistance", &FPSPlayer::reachDistance)
        .field("removePrefabRoot", &FPSPlayer::removePrefabRoot)
        .field("showHealth", &FPSPlayer::showHealth)
        .field("showAmmo", &FPSPlayer::showAmmo)
        .field("showHelpText", &FPSPlayer::showHelpText)
        .field("crosshair", &FPSPlayer::crosshair)
        .field("hitmarker", &FPSPlayer::hitmarker)
        .field("healthText", &FPSPlayer::healthText)
        .op("ApplyDamage", &FPSPlayer::applyDamageByName)
        .op("UpdateHitTime", &FPSPlayer::UpdateHitTime)
        .op("OffCrossHair", &FPSPlayer::OffCrossHair)
        .op("ActivateBulletTime", &FPSPlayer::ActivateBulletTime)
        .op("Die", &FPSPlayer::Die);
}

void FPSPlayer::onEnable() {
    // 0 means no robot has handed over its health yet (a first-person scene of its own): the
    // editor value stands then, rather than a player born dead.
    if (GameConstants::hitPointsLeft > 0) hitPoints = GameConstants::hitPointsLeft;
    // A player switched on with less than 1 point counts as having died already, so Die is not
    // sent for it; one with health can die again.
    deathSent_ = dead();
    subs_.add(kits::Pickup::PickedUp, this, &FPSPlayer::pickedUp);
}

void FPSPlayer::onDisable() {
    subs_.clear();
    // The layer table is the world's, not this scene's: what the player changed goes back.
    if (layerPairsSet_) {
        // Each pair gets back the value read in start() rather than plain "collide", since a pair
        // may have been ignored before the player arrived.
        for (size_t i = 0; i < kIgnoredLayerPairs.size(); ++i)
            engine::Physics::ignoreLayerCollision(kIgnoredLayerPairs[i].first, kIgnoredLayerPairs[i].second,
                                                  layerPairsBefore_[i]);
        layerPairsSet_ = false;
    }
    // The physics step follows bullet time; it must not outlive the player at a scaled value.
    engine::Time::setFixedDeltaTime(fixedStep_);
}

void FPSPlayer::start() {
    // Doubled before raiseHealth() so that the first reported fraction uses the final maximum:
    // from level 5 on, 100 points of a maximum of 200 become 100 of 400, reported as 0.25.
    if (GameConstants::currentLevel > 4) maximumHitPoints *= 2;
    raiseHealth();
    if (removePrefabRoot) detachFromRoot();
    findParts();

    // Sources already assigned are kept; otherwise the first on the object becomes otherfx and the
    // second hitmarkfx. With fewer sources the references stay null.
    auto sources = gameObject().getComponents<engine::AudioSource>();
    if (!otherfx && sources.size() > 0) otherfx = sources[0];
    if (!hitmarkfx && sources.size() > 1) hitmarkfx = sources[1];
    for (auto* s : {otherfx.get(), hitmarkfx.get()})
        if (s) s->spatialBlend = 0;

    // The time scale is reset before the physics step is read. bulletTime() later multiplies
    // fixedStep_ by the scale, so the value kept here must be the unscaled one.
    engine::Time::setTimeScale(1);
    fixedStep_ = engine::Time::fixedDeltaTime();
    usePressTime = 0;
    // Far enough in the past that the first press cannot pass for a quick second press.
    useReleaseTime = -8;

    for (size_t i = 0; i < kIgnoredLayerPairs.size(); ++i) {
        auto [a, b] = kIgnoredLayerPairs[i];
        // The old setting is read before it is overwritten; onDisable() needs it.
        layerPairsBefore_[i] = engine::Physics::getIgnoreLayerCollision(a, b);
        engine::Physics::ignoreLayerCollision(a, b);
    }
    layerPairsSet_ = true;

    pickupReticleColor.a = 0.5f;
    showReticle(aimingReticle, reticleColor);
    if (auto* h = hitmarker.get()) {
        h->sprite = hitmarkerReticle;
        h->color = crosshairEnabled ? hitmarkerColor : reticleColor;
        h->gameObject().setActive(false);
    }
    // Only a starting value: crosshairState() works it out again on each physics step.
    reticleAlpha_ = crosshairEnabled ? 0.25f : 0;
    if (auto* t = healthText.get()) {
        t->text = std::to_string(static_cast<int>(std::lround(hitPoints)));
        t->gameObject().setActive(showHealth);
    }
}

void FPSPlayer::detachFromRoot() {
    auto* root = transform().parent();
    if (!root) return;
    // The template's root only groups the rig: its children stand on their own from now on.
    while (root->childCount() > 0) root->child(0)->setParent(root->parent(), true);
    // The root is empty by now, so nothing of the rig is destroyed with it.
    engine::Destroy(&root->gameObject());
}

void FPSPlayer::findParts() {
    walker_ = getComponent<kits::FpsWalker>();
    weapons_ = getComponent<kits::PlayerWeapons>();
    input_ = getComponent<InputControl>();
    // Only the first camera control counts, and camera, sights and look are taken from that same
    // object so that they belong together.
    for (auto* cc : gameObject().getComponentsInChildren<kits::FpsCameraControl>()) {
        cameraControl_ = cc;
        camera_ = cc->getComponent<engine::Camera>();
        sights_ = cc->getComponent<kits::IronSights>();
        look_ = cc->getComponent<SmoothMouseLook>();
        break;
    }
    // Without a camera of its own the player aims through the scene's main camera.
    if (!camera_) camera_ = engine::Camera::main();
    for (auto* p : gameObject().getComponentsInChildren<kits::WeaponPivot>()) {
        pivot_ = p;
        break;
    }
    npcs_ = kits::NpcRegistry::find();
}

void FPSPlayer::raiseHealth() {
    // Listeners get a fraction, not points: 50 of 200 is sent as 0.25. It is not clamped, so a
    // blow larger than the health left sends a negative value.
    UpdateHealthPoints.raise(hitPoints / maximumHitPoints);
}

// Raises the offer when health is above 1 but under half the maximum, and a pack is in store; with
// a maximum of 200, 99 points qualify and 100 do not. A count that was never stored reads as one
// pack. The event is raised again on each damage or heal within that range, so listeners must
// expect repeats.
void FPSPlayer::offerHealthPack() {
    if (hitPoints > 1 && hitPoints < maximumHitPoints / 2 &&
        engine::Store::get().getInt(MyPlayerPrefs::healthPacks, 1) > 0)
        ShowHpButton.raise();
}

void FPSPlayer::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
    if (dead()) {
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }
    double now = engine::Time::time();
    bool blocked = false;
    const WeaponView& w = weapon;
    // A block needs a known attacker, a weapon whose zoom is a block, and that zoom held up. It
    // also fails until more than fireRate seconds have passed since the weapon's own last attack
    // began, so a player in mid-swing is open.
    if (attacker && w.zoomIsBlock && w.blockDefenseAmt > 0 && zoomed &&
        (isMeleeAttack || !w.onlyBlockMelee) && now - w.shootStartTime > w.fireRate) {
        engine::Vec3 to = (attacker->position() - transform().position()).normalized();
        // Despite its name this is a cosine, not an angle: 1 is an attacker straight ahead, 0 one
        // at the side, negative one behind. The default coverage of 0.5 therefore blocks within 60
        // degrees of the forward direction.
        blockAngle = engine::dot(to, transform().forward());
        if (blockAngle > w.blockCoverage) {
            if (auto* fx = otherfx.get(); fx && !w.blockSound.empty())
                fx->playOneShot(engine::AudioSystem::get().clip(w.blockSound),
                                sounds() ? sounds()->soundValue : 1);
            if (auto* sparks = blockParticles.get(); sparks && camera_) {
                auto& cam = camera_->transform();
                // The camera control's distance is added so that the sparks keep their place ahead
                // of the player when the camera is drawn back.
                float extra =
                    cameraControl_ ? cameraControl_->zoomDistance + cameraControl_->currentDistance() : 0;
                sparks->transform().setPosition(cam.position() + cam.forward() * (blockParticlesPos + extra));
                sparks->setActive(true);
            }
            blockState = true;
            blocked = true;
            // A defence of 0.75 lets a quarter through, so a blow of 20 costs 5 points; a defence
            // of 1 stops it all.
            damage *= 1 - w.blockDefenseAmt;
        }
    }
    // Restarts the regeneration delay, even for a hit that was blocked or met an invulnerable
    // player.
    lastDamageTime_ = now;
    if (!invulnerable) hitPoints -= damage;
    raiseHealth();
    if (auto* t = healthText.get()) t->text = std::to_string(static_cast<int>(std::lround(hitPoints)));
    // Has to come after the subtraction, because the choice of pain sound looks at the health that
    // is left.
    painFeedback(damage, blocked);
    if (w.zoomIsBlock) {
        // A cancelled block leaves blockState set after a blocked hit, and zoomInput() refuses to
        // raise the weapon until the button is let go. Otherwise blockState is cleared at once and
        // the block stays up while the button is held.
        if (w.hitCancelsBlock)
            zoomed = false;
        else
            blockState = false;
    }
    offerHealthPack();
    // deathSent_ keeps Die to one message per life; onEnable() arms it again.
    if (dead() && !deathSent_) {
        deathSent_ = true;
        gameObject().sendMessage("Die", {}, false);
    }
}

void FPSPlayer::painFeedback(float damage, bool blocked) {
    if (!blocked && painFadeObj) {
        // A fade still running is stopped first, or two routines would write the same image's
        // colour in turn.
        if (pain_) stopRoutine(pain_);
        // Strength grows with damage up to 5 points: a hit of 2 gives 0.4 * 0.44 = 0.176, and 5 or
        // more the full 0.44.
        pain_ = startRoutine(painFade(std::min(damage / 5, 1.0f) * kPainColor.a));
    }
    double now = engine::Time::time();
    if (now < nextPainSound_) return;
    auto* s = sounds();
    bool underWater = walker_ && walker_->holdingBreath;
    // Holding breath is tested first, so even a blocked hit makes the drowning sound there.
    if (underWater) {
        if (s) s->PlayPainDrown();
    } else if (!blocked) {
        if (!s) {
        } else if (damage > 30 || hitPoints < 40) {
            s->PlayPainBig();
        } else {
            s->PlayPainLittle();
        }
    } else {
        // Returning here also leaves nextPainSound_ alone, so a blocked hit does not silence the
        // next one that gets through.
        return;  // a blocked hit has its block sound instead
    }
    // The random gap of 0.5 to 0.75 seconds keeps rapid hits from piling up pain sounds.
    nextPainSound_ = now + engine::Random::range(0.5f, 0.75f);
}

engine::Routine FPSPlayer::painFade(float alpha) {
    auto* img = painFadeObj.get();
    if (!img) co_return;
    if (!painTexture.empty()) img->sprite = painTexture;
    img->gameObject().setActive(true);
    // Real time: the flash lasts as long in bullet time.
    double start = engine::Time::unscaledTime();
    for (;;) {
        // Fades evenly to nothing: 0.375 seconds in, t is 0.5 and a starting alpha of 0.44 has
        // dropped to 0.22.
        float t = static_cast<float>((engine::Time::unscaledTime() - start) / kPainFadeTime);
        if (t >= 1) break;
        img->color = {kPainColor.r, kPainColor.g, kPainColor.b, alpha * (1 - t)};
        co_await engine::nextFrame();
        // The image may have been destroyed during the wait, so the reference is tested before img
        // is used again.
        if (!painFadeObj) co_return;
    }
    img->color.a = 0;
    img->gameObject().setActive(false);
}

// A negative amount is passed on as damage without an attacker, which no block can stop. With
// isHungryThirsty set it is taken straight off the points instead, without overlay or pain sound.
// The dead cannot be healed.
void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
    if (dead()) return;
    if (healAmt < 0 && !isHungryThirsty) {
        ApplyDamage(-healAmt, nullptr, false);
        return;
    }
    // Capped at the maximum: 190 points plus 25 gives 200.
    hitPoints = std::min(hitPoints + healAmt, maximumHitPoints);
    raiseHealth();
    if (auto* t = healthText.get()) t->text = std::to_string(static_cast<int>(std::lround(hitPoints)));
    offerHealthPack();
}

void FPSPlayer::UpdateHunger(float amount) {
    if (dead()) return;
    // Negative amounts lower the value; it stays between 0 and the maximum, so 95 plus 10 ends at
    // 100.
    hungerPoints = std::clamp(hungerPoints + amount, 0.0f, maxHungerPoints);
}

void FPSPlayer::UpdateThirst(float amount) {
    if (dead()) return;
    thirstPoints = std::clamp(thirstPoints + amount, 0.0f, maxThirstPoints);
}

void FPSPlayer::UpdateHitTime() {
    // Only stamps the time; hitMarker() notices it on the next physics step and shows the marker.
    hitTime = engine::Time::time();
}

// Remembers sprite and colour so that crosshairState() and OffCrossHair() can redraw the same
// reticle with a new opacity. The alpha of the colour passed in is ignored: opacity comes from
// reticleAlpha_ and crosshairAlpha_, and is 0 while the crosshair is hidden.
void FPSPlayer::showReticle(const std::string& sprite, engine::Color colour) {
    reticleSprite_ = sprite;
    reticleColour_ = colour;
    if (auto* c = crosshair.get()) {
        c->sprite = sprite;
        c->color = {colour.r, colour.g, colour.b, crosshairVisible_ ? reticleAlpha_ * crosshairAlpha_ : 0};
    }
}

void FPSPlayer::ChangeCrossHair(bool isEnemy) {
    // Repeating the same answer changes nothing, so a pickup icon on show is not replaced by it.
    if (isEnemy == enemyReticle_) return;
    enemyReticle_ = isEnemy;
    showReticle(isEnemy ? enemyAimingReticle : aimingReticle, reticleColor);
}

void FPSPlayer::OffCrossHair() {
    // This factor stays 0 from here on, so later reticle changes still draw an invisible
    // crosshair.
    crosshairAlpha_ = 0;
    showReticle(reticleSprite_, reticleColour_);
}

// With aiming true the plain or enemy reticle returns. With false the sprite already in
// reticleSprite_ is kept, so the caller must set it first; an empty one falls back to the pickup
// reticle.
void FPSPlayer::UpdateReticle(bool aiming) {
    if (aiming)
        showReticle(enemyReticle_ ? enemyAimingReticle : aimingReticle, reticleColor);
    else
        showReticle(reticleSprite_.empty() ? pickupReticle : reticleSprite_, pickupReticleColor);
}

float FPSPlayer::reticleAlpha() const {
    return crosshairVisible_ ? reticleAlpha_ * crosshairAlpha_ : 0;
}

// Does nothing while bullet time is on, so a second call does not extend the first. The routine
// only holds the flag; bulletTime() does the slowing, and only if allowBulletTime is set.
void FPSPlayer::ActivateBulletTime(float duration) {
    if (bulletTimeActive) return;
    startRoutine(bulletTimeFor(duration));
}

engine::Routine FPSPlayer::bulletTimeFor(float duration) {
    bulletTimeActive = true;
    timedBulletTime_ = true;
    if (walker_) walker_->moveSpeedMult = std::max(sloMoMoveSpeed, 1.0f);
    // Counted in game time, which itself runs slow: at a scale of 0.35, a duration of 3.5 lasts
    // about 10 real seconds. The loop also ends early when the player's button or Die() clears the
    // flag.
    double start = engine::Time::time();
    while (bulletTimeActive && engine::Time::time() - start < duration) co_await engine::wait(0.1);
    bulletTimeActive = false;
    timedBulletTime_ = false;
}

void FPSPlayer::Die() {
    // Clearing the flag lets bulletTime() ease the clock back to normal.
    bulletTimeActive = false;
    if (auto* s = sounds()) {
        if (walker_ && walker_->drowning)
            s->PlayDieDrown();
        else
            s->PlayDie();
    }
    if (auto* w = walker_.get()) {
        // Without this the walker would keep the last movement it was given.
        w->inputX = w->inputY = 0;
        w->cancelSprint();
    }
    if (levelLoadFadeObj) startRoutine(deathFade());
}

engine::Routine FPSPlayer::deathFade() {
    auto* img = levelLoadFadeObj.get();
    if (!img) co_return;
    img->gameObject().setActive(true);
    img->color = {0, 0, 0, 0};
    double start = engine::Time::unscaledTime();
    while (levelLoadFadeObj && img->color.a < 1) {
        // Takes two real seconds to reach black, with alpha 0.5 after one. The image is left
        // active and opaque at the end.
        img->color.a = std::min(1.0f, static_cast<float>((engine::Time::unscaledTime() - start) / 2.0));
        co_await engine::nextFrame();
    }
}

void FPSPlayer::pickedUp(kits::Pickup* item, engine::GameObject* user) {
    // One event serves all pickups, so those taken by another object are filtered out here.
    if (user != &gameObject() || !item) return;
    switch (item->kind) {
        case kits::Pickup::Kind::Health:
            HealPlayer(item->amount, false);
            break;
        case kits::Pickup::Kind::Grenade:
            if (auto* w = weapons_.get()) w->addGrenades(static_cast<int>(item->amount));
            break;
        case kits::Pickup::Kind::Ammo:
            break;  // the drawn weapon counts its own rounds
    }
}

// ---- each physics step ----

void FPSPlayer::fixedUpdate() {
    // The order matters. bulletTime() sets the time scale that zoomInput() uses, zoomDelay must be
    // current before zoomInput() reads it, and crosshairState() depends on the zoom that results.
    bulletTime();
    // Mode 0 makes the zoom last only while the button is held, mode 1 makes each press toggle it,
    // and other modes mix the two through a 0.4 second limit. Without sights the field keeps its
    // own value.
    zoomDelay = !sights_ ? zoomDelay : sights_->zoomMode == 0 ? 0.0f : sights_->zoomMode == 1 ? 999.0f : 0.4f;
    double now = engine::Time::time();
    // The smaller amount wins, so healing stops exactly at maxRegenHealth: at 25 a second and a
    // step of 0.02 it adds 0.5, but from 99.9 only the missing 0.1.
    if (regenerateHealth && hitPoints < maxRegenHealth && now - lastDamageTime_ > healthRegenDelay)
        HealPlayer(std::min(healthRegenRate * engine::Time::deltaTime(), maxRegenHealth - hitPoints), false);
    zoomInput();
    if (auto* s = sights_.get()) s->zoomed = zoomed;
    hitMarker();
    crosshairState();
    useAndLook();
}

void FPSPlayer::bulletTime() {
    if (!allowBulletTime) return;
    bool press = input_ && input_->bulletTimePress;
    // Acts on the step where the button goes down, so holding it toggles once.
    if (press && !bulletTimeInputWas_) {
        bulletTimeActive = !bulletTimeActive;
        if (walker_) walker_->moveSpeedMult = bulletTimeActive ? std::max(sloMoMoveSpeed, 1.0f) : 1.0f;
    }
    bulletTimeInputWas_ = press;
    float scale = engine::Time::timeScale();
    for (auto* s : {otherfx.get(), hitmarkfx.get()})
        if (s) s->pitch = scale;
    // A scale of 0 is a pause; writing a new scale here would end it.
    if (scale <= 0 || restarting) return;
    float dt = engine::Time::deltaTime();
    if (bulletTimeActive) {
        if (!enteredBulletTime_) {
            enteredBulletTime_ = true;
            exitedBulletTime_ = false;
            if (auto* s = sounds()) s->PlayEnterBulletTime();
        }
        // Moves by 3 per second: with a dt of 0.02 the first step goes from 1 to 0.94, and it
        // never passes bulletTimeSpeed.
        scale = engine::moveTowards(scale, bulletTimeSpeed, 3 * dt);
        engine::Time::setTimeScale(scale);
    } else if (!exitedBulletTime_) {
        // Easing back runs only on the way out of bullet time: other slow motion (a level's
        // completion) and the pause keep their own time scale.
        if (enteredBulletTime_) {
            enteredBulletTime_ = false;
            if (auto* s = sounds()) s->PlayExitBulletTime();
            if (walker_) walker_->moveSpeedMult = 1;
        }
        // Within 0.05 of normal speed the scale snaps to 1 and exitedBulletTime_ ends the easing;
        // until then this branch writes the scale on each step.
        if (std::fabs(scale - 1) > 0.05f) {
            scale = engine::moveTowards(scale, 1, 3 * dt);
        } else {
            scale = 1;
            exitedBulletTime_ = true;
        }
        engine::Time::setTimeScale(scale);
    }
    // The step shrinks with the clock, 0.02 * 0.35 = 0.007, so physics keeps its rate in real time
    // and slow motion stays smooth.
    engine::Time::setFixedDeltaTime(fixedStep_ * engine::Time::timeScale());
}

void FPSPlayer::zoomInput() {
    double now = engine::Time::time();
    bool held = input_ && input_->zoomHold;
    bool reloading = weapon.reloading || (sights_ && sights_->reloading);
    bool prone = walker_ && walker_->prone;
    bool hidden = walker_ && walker_->hideWeapon;
    bool was = zoomed;
    if (held && weapon.canZoom && !blockState && !reloading && !prone && !hidden) {
        // zoomStartState makes one press flip the zoom once, however long the button is held.
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            zoomed = !zoomed;
        }
    } else {
        // A block broken by a hit can be raised again only after the button was let go.
        if (!held) blockState = false;
        if (!zoomEndState) {
            zoomEnd = now;
            zoomEndState = true;
            zoomStartState = false;
            // A short press leaves the zoom as the press set it, a longer one ends it on release:
            // with a delay of 0.4, a tap of 0.2 stays zoomed and a hold of 0.6 does not. The delay
            // is scaled because the clock is: at 0.35 the limit is 0.14 game seconds, the same 0.4
            // in real time.
            if (zoomEnd - zoomStart > zoomDelay * engine::Time::timeScale()) zoomed = false;
        }
    }
    // Needed besides the test above, since a short press would otherwise leave the zoom on while
    // prone.
    if (prone) zoomed = false;
    if (was != zoomed) {
        if (!zoomed) zoomStopTime = now;
        if (auto* s = sounds()) zoomed ? s->PlaySightUpSound() : s->PlaySightDownSound();
    }
}

void FPSPlayer::hitMarker() {
    double since = engine::Time::time() - hitTime;
    auto* h = hitmarker.get();
    if (since < kHitMarkerTime) {
        // A further hit while the marker shows prolongs it without replaying the sound. Melee
        // weapons do not bring it up.
        if (!hitMarkerState && !weapon.melee) {
            hitMarkerState = true;
            if (h) h->gameObject().setActive(true);
            if (auto* s = sounds()) s->PlayHitMarker();
        }
    } else if (hitMarkerState) {
        hitMarkerState = false;
        if (h) h->gameObject().setActive(false);
    }
}

void FPSPlayer::crosshairState() {
    float width = static_cast<float>(engine::Screen::width());
    // lastScreenWidth_ starts at -1, so the first step sizes the images; later ones do so only
    // when the width changes.
    if (width != lastScreenWidth_) {
        lastScreenWidth_ = width;
        for (auto* img : {crosshair.get(), hitmarker.get()})
            if (img)
                if (auto* r = img->getComponent<engine::UiRect>()) {
                    // Square, a share of the canvas width.
                    float canvasWidth = r->transform().parent()
                                            ? engine::UiRect::rectOf(r->transform().parent()->gameObject()).w
                                            : width;
                    // With a size of 0.045 on a canvas 1920 wide, each side is 86.4.
                    r->size = {crosshairSize * canvasWidth, crosshairSize * canvasWidth};
                }
    }
    bool third = cameraControl_ && cameraControl_->thirdPerson;
    bool reloading = weapon.reloading || (sights_ && sights_->reloading);
    // Keeps the crosshair away for 0.2 seconds after the zoom ends, while the weapon comes down.
    bool settled = engine::Time::time() - zoomStopTime > 0.2;
    bool show = (!reloading && settled &&
                 (!zoomed || (dzAiming && !weapon.zoomIsBlock) || weapon.showZoomedCrosshair)) ||
                third;
    // Comes after the third-person exception on purpose: a shell-by-shell weapon outside its last
    // phase hides the crosshair in that view too.
    if (weapon.shellByShell && !weapon.lastShellPhase) show = false;
    crosshairVisible_ = show;

    bool pivotDz = pivot_ && pivot_->deadzoneZooming;
    if (!crosshairEnabled || !weapon.showAimingCrosshair)
        reticleAlpha_ = 0;
    else if (!pivotDz)
        reticleAlpha_ = dzAiming ? 0.5f : 0.25f;
    else if (third)
        reticleAlpha_ = 0.25f;
    else if (zoomed)
        reticleAlpha_ = 0.5f;
    else if (pivot_ && pivot_->swayLeading)
        reticleAlpha_ = 0.25f;
    else
        reticleAlpha_ = 0;
    // Redraws the current reticle so that the new visibility and opacity reach the image.
    showReticle(reticleSprite_, reticleColour_);
}

engine::Vec3 FPSPlayer::lookDirection() const {
    // The squared length is compared, so vectors shorter than about 0.001 count as unset and are
    // never normalized.
    if (weapon.lookDirection.sqrLength() > 1e-6f) return weapon.lookDirection.normalized();
    return camera_ ? camera_->transform().forward() : transform().forward();
}

bool FPSPlayer::lookingIsBusy() const {
    bool reloading = weapon.reloading || (sights_ && sights_->reloading);
    bool switching = weapons_ && (weapons_->switching || weapons_->offhandThrowActive);
    auto* w = walker_.get();
    bool running = w && w->sprintActive && w->canRun();
    bool justRan = w && engine::Time::time() - w->sprintStopTime < kRunLookPause;
    return reloading || (weapon.shellByShell && weapon.lastShellPhase) || switching ||
           (w && w->holdingObject) || running || justRan;
}

void FPSPlayer::useAndLook() {
    double now = engine::Time::time();
    bool useHeld = input_ && input_->useHold;
    bool pressed = useHeld && !useHeldWas_;
    bool released = !useHeld && useHeldWas_;
    useHeldWas_ = useHeld;
    auto* cam = camera_.get();
    bool third = cameraControl_ && cameraControl_->thirdPerson;

    engine::Vec3 origin = cam ? cam->transform().position() : transform().position();
    engine::Vec3 dir = third && cam ? cam->transform().forward() : lookDirection();
    // A third-person camera sits back from the player, so the ray starts further forward by that
    // distance plus 0.5; otherwise it would spend its reach behind the player.
    if (third && cam && cameraControl_)
        origin = origin + dir * (cameraControl_->zoomDistance + cameraControl_->currentDistance() + 0.5f);
    float reach = reachDistance + (walker_ ? walker_->heightModifier : 0);

    engine::RaycastHit hit;
    bool gotHit = engine::Physics::raycast(origin, dir, hit, reach, rayMask);
    if (pressed) {
        usePressTime = now;
        // Remembers what was under the reticle at the press, or null, so that a release over
        // another object does not use it.
        objToPickup = gotHit ? hit.collider : nullptr;
    }
    if (released) useReleaseTime = now;

    // While busy the press and release times are still recorded above, but nothing is used and the
    // aiming reticle is shown.
    if (lookingIsBusy()) {
        canBackstab = false;
        UpdateReticle(true);
        pickUpBtnState = !useHeld;
        return;
    }
    if (gotHit && hit.collider) {
        engine::GameObject& target = hit.collider->gameObject();
        auto* npc = target.getComponent<kits::NpcAgent>();
        canBackstab = weapon.melee && target.layer() == kEnemyLayer && npc && npc->alive() &&
                      npc->playerIsBehind(transform().position());
        if (target.tag() == "Usable") {
            // A quick use: let go within the window after the press, or pressed again within it
            // of the last release; either way while the same object was under the reticle.
            bool quickRelease = !useHeld && !pickUpBtnState && useReleaseTime - usePressTime < kUseWindow;
            bool quickRepress = pressed && usePressTime - useReleaseTime < kUseWindow;
            bool withinPress = now - usePressTime < kUseWindow;
            if ((quickRelease || quickRepress) && withinPress && objToPickup.get() == hit.collider) {
                target.sendMessageUpwards("PickUpItem", &gameObject(), false);
                target.sendMessageUpwards("ActivateObject", {}, false);
                if (walker_) walker_->cancelSprint();
                // Marks the press as spent: the release that follows a quick second press is then
                // far outside the window and cannot use the object twice.
                usePressTime = -8;
                objToPickup = nullptr;
            } else {
                auto* item = target.getComponent<kits::Pickup>();
                reticleSprite_ = item && !item->icon.empty() ? item->icon : pickupReticle;
                UpdateReticle(false);
            }
        } else if (npc && target.layer() == kEnemyLayer && npc->faction == kits::NpcAgent::kFriendly &&
                   npc->followOnUse && npc->isActiveAndEnabled()) {
            reticleSprite_ = pickupReticle;
            UpdateReticle(false);
            // A follower reacts to the press itself, with no wait for the release. The time is
            // kept so that another press within half a second is not taken as an order to move.
            if (pressed) {
                npc->use();
                lastCommandTime_ = now;
                if (walker_) walker_->cancelSprint();
            }
        } else {
            UpdateReticle(true);
        }
    } else {
        canBackstab = false;
        UpdateReticle(true);
        // Pressing use at nothing in reach sends the followers to the point looked at, at most
        // once per half second.
        if (pressed && now - lastCommandTime_ > 0.5) {
            engine::RaycastHit far;
            if (engine::Physics::raycast(origin, dir, far, kCommandReach, engine::LayerMask::of({10, 0}))) {
                if (!npcs_) npcs_ = kits::NpcRegistry::find();
                if (auto* reg = npcs_.get()) reg->commandFollowersTo(far.point);
                lastCommandTime_ = now;
            }
        }
    }
    // Must stay after the tests above, which compare it with the button's new state.
    pickUpBtnState = !useHeld;
}

// ---- after all movement: where the crosshair sits ----

void FPSPlayer::lateUpdate() {
    engine::Vec2 want{0.5f, 0.5f};
    auto* cam = camera_.get();
    if ((dzAiming || raycastCrosshair) && cam) {
        bool armed = weapons_ && weapons_->armed();
        if (armed) {
            engine::RaycastHit hit;
            engine::Vec3 dir = lookDirection();
            engine::Vec3 at;
            if (engine::Physics::raycast(cam->transform().position(), dir, hit, 100, rayMask)) {
                at = hit.point;
            } else {
                engine::Vec3 fwd = pivot_ ? pivot_->forward() : dir;
                // With nothing hit within 100 units, a point far along the weapon's own direction
                // stands in, so the crosshair still follows the weapon.
                at = weapon.shotOrigin + fwd * 2000;
                engine::log("crosshair: no hit from the weapon at pivot " +
                            (pivot_ ? pivot_->gameObject().name() : std::string("none")));
            }
            engine::Vec3 v = cam->worldToViewportPoint(at);
            // Viewport height is measured from the bottom and the anchor from the top, so 0.75
            // becomes 0.25.
            want = {v.x, 1 - v.y};
        }
    }
    // The share of the remaining way covered per frame: at 0.00625 seconds it is half, and from
    // 0.0125 seconds up the crosshair jumps straight to its place. The cap at 1 prevents
    // overshooting.
    float t = std::min(1.0f, engine::Time::smoothDeltaTime() * 80);
    crosshairPos_ = crosshairPos_ + (want - crosshairPos_) * t;
    // The hit marker shares the crosshair's anchor, so both stay on the same spot.
    for (auto* img : {crosshair.get(), hitmarker.get()})
        if (img)
            if (auto* r = img->getComponent<engine::UiRect>()) r->anchorMin = r->anchorMax = crosshairPos_;
    if (auto* h = hitmarker.get(); h && hitMarkerState) h->color.a = 0.2f;
}
