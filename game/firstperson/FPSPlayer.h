#pragma once
// The first-person character's central component. It takes over the robot's remaining health
// when switched on, takes damage (blocked by a block-zoom weapon facing the attacker), shows the
// pain overlay and plays pain sounds, reports health to the HUD through static events, drives the
// crosshair, reticle and hit marker, toggles the sights' zoom, runs bullet time, and lets the
// player use and pick up what the reticle rests on ("PickUpItem", then "ActivateObject").
//
// It works with the first-person kit on the same object (walker, switcher), on the camera (camera
// control, sights, look) and on the object named "NPC Manager". The drawn weapon keeps `weapon`
// up to date (what it can do with the zoom, when it last fired, whether it reloads); with no
// weapon the defaults say: a gun that zooms, never blocks.
//
// Enemy code: a shot or blow that reaches this object calls ApplyDamage(damage, attacker,
// isMeleeAttack) (also callable by name with the damage alone).

#include <array>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
namespace kits {
class FpsCameraControl;
class FpsWalker;
class IronSights;
class NpcRegistry;
class Pickup;
class PlayerWeapons;
class WeaponPivot;
}  // namespace kits
class InputControl;
class SmoothMouseLook;

class FPSPlayer : public engine::Behaviour {
  public:
    using UpdateHealth = engine::Event<FPSPlayer, float>;
    using ShowHp = engine::Event<FPSPlayer>;
    using FirePressed = engine::Event<FPSPlayer, bool>;
    static inline UpdateHealth UpdateHealthPoints;
    static inline ShowHp ShowHpButton;
    static inline FirePressed OnFirePressed;  // declared for the HUD; never raised

    // What the drawn weapon tells the player about itself.
    struct WeaponView {
        bool canZoom = true;
        bool zoomIsBlock = false;
        float blockDefenseAmt = 0;
        bool onlyBlockMelee = false;
        float blockCoverage = 0.5f;
        std::string blockSound;
        bool hitCancelsBlock = false;
        float fireRate = 0.1f;
        double shootStartTime = -10;
        bool melee = false;
        bool gun = true;
        bool showZoomedCrosshair = false;
        bool showAimingCrosshair = true;
        bool shellByShell = false;
        bool lastShellPhase = false;
        bool reloading = false;
        engine::Vec3 shotOrigin{};
        engine::Vec3 lookDirection{};  // zero: the camera's forward
    };

    static constexpr double kUseWindow = 0.4;
    static constexpr double kHitMarkerTime = 0.3;
    static constexpr float kPainFadeTime = 0.75f;
    // Layer pairs that never collide while the player is about (its kit's own layers).
    static constexpr std::array<std::pair<int, int>, 7> kIgnoredLayerPairs{
        {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}}};

    float hitPoints = 100;
    float maximumHitPoints = 200;
    bool showHpUnderZero = true;
    bool invulnerable = false;
    bool regenerateHealth = false;
    float maxRegenHealth = 100, healthRegenDelay = 7, healthRegenRate = 25;
    bool usePlayerHunger = false;
    float maxHungerPoints = 100, hungerPoints = 0, hungerInterval = 7, starveInterval = 3, starveDmgAmt = -5;
    bool usePlayerThirst = false;
    float maxThirstPoints = 100, thirstPoints = 0, thirstInterval = 7, thirstDmgInterval = 3,
          thirstDmgAmt = -5;
    bool allowBulletTime = true;
    float bulletTimeSpeed = 0.35f;
    float sloMoMoveSpeed = 2;
    bool bulletTimeActive = false;
    std::string painTexture;
    engine::Ref<engine::Image> painFadeObj;
    float painScreenKickAmt = 0.016f;
    engine::Ref<engine::Image> levelLoadFadeObj;
    engine::Ref<engine::GameObject> blockParticles;
    float blockParticlesPos = 0.5f;
    bool blockState = false;
    float blockAngle = 0;
    bool canBackstab = false;
    bool zoomed = false;
    double zoomStart = 0, zoomEnd = -2;
    bool zoomStartState = false, zoomEndState = false;
    float zoomDelay = 0.4f;
    double zoomStopTime = 0;
    bool zoomBtnState = true;
    bool dzAiming = false;
    bool crosshairEnabled = true;
    float crosshairSize = 0.045f;
    bool raycastCrosshair = false;
    std::string aimingReticle, enemyAimingReticle, hitmarkerReticle, pickupReticle;
    engine::Color reticleColor{1, 1, 1, 1}, pickupReticleColor{1, 1, 1, 1}, hitmarkerColor{1, 1, 1, 1};
    double hitTime = -10;
    bool hitMarkerState = false;
    engine::LayerMask rayMask = engine::LayerMask::everything().without(11);
    float reachDistance = 2.1f;
    engine::Ref<engine::Collider> objToPickup;
    double usePressTime = 0, useReleaseTime = -8;
    bool pickUpBtnState = true;
    bool removePrefabRoot = true;
    bool showHealth = true, showAmmo = true, showHelpText = true;
    engine::Ref<engine::AudioSource> otherfx, hitmarkfx;
    bool restarting = false;
    WeaponView weapon;

    // Scene parts: the crosshair and hit-marker images, the health text.
    engine::Ref<engine::Image> crosshair, hitmarker;
    engine::Ref<engine::Text> healthText;

    static void describe(engine::Describe<FPSPlayer>& d);
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    void ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack);
    void HealPlayer(float healAmt, bool isHungryThirsty);
    void UpdateHunger(float amount);
    void UpdateThirst(float amount);
    void UpdateHitTime();
    void ChangeCrossHair(bool isEnemy);
    void OffCrossHair();
    void UpdateReticle(bool aiming);
    void ActivateBulletTime(float duration);
    void Die();
    void RestartMap() {}
    void FireDelegate(bool) {}

    bool dead() const { return hitPoints < 1; }
    // The reticle image showing now (the aiming, enemy or a pickup's).
    const std::string& reticleShown() const { return reticleSprite_; }
    float reticleAlpha() const;

  private:
    void findParts();
    void detachFromRoot();
    void raiseHealth();
    void offerHealthPack();
    void painFeedback(float damage, bool blocked);
    void bulletTime();
    void zoomInput();
    void hitMarker();
    void crosshairState();
    void useAndLook();
    bool lookingIsBusy() const;
    engine::Vec3 lookDirection() const;
    void pickedUp(kits::Pickup* item, engine::GameObject* user);
    void showReticle(const std::string& sprite, engine::Color colour);
    engine::Routine painFade(float alpha);
    engine::Routine deathFade();
    engine::Routine bulletTimeFor(float duration);
    void applyDamageByName(float damage) { ApplyDamage(damage, nullptr, false); }

    engine::Ref<kits::FpsWalker> walker_;
    engine::Ref<kits::PlayerWeapons> weapons_;
    engine::Ref<InputControl> input_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<kits::FpsCameraControl> cameraControl_;
    engine::Ref<kits::IronSights> sights_;
    engine::Ref<kits::WeaponPivot> pivot_;
    engine::Ref<SmoothMouseLook> look_;
    engine::Ref<kits::NpcRegistry> npcs_;
    engine::Subscriptions subs_;
    engine::RoutineHandle pain_{};
    std::string reticleSprite_;
    engine::Color reticleColour_{1, 1, 1, 1};
    float reticleAlpha_ = 0.25f;
    float fixedStep_ = 0.02f;
    double lastDamageTime_ = -100;
    double nextPainSound_ = 0;
    double lastCommandTime_ = -10;
    float crosshairAlpha_ = 1;
    bool crosshairVisible_ = true;
    bool bulletTimeInputWas_ = false;
    bool enteredBulletTime_ = false;
    bool exitedBulletTime_ = true;
    bool enemyReticle_ = false;
    bool useHeldWas_ = false;
    bool timedBulletTime_ = false;
    bool deathSent_ = false;
    bool layerPairsSet_ = false;
    std::array<bool, kIgnoredLayerPairs.size()> layerPairsBefore_{};
    float lastScreenWidth_ = -1;
    engine::Vec2 crosshairPos_{0.5f, 0.5f};
};
