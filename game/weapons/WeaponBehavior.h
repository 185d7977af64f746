#pragma once
// One first-person weapon: a gun (single shots, automatic, bursts, or several pellets a shot), a
// melee weapon, a bow or a thrown weapon (projectiles from the object pool), and the off-hand blow
// any weapon may make. It decides when a shot may go off, schedules shot sounds on the audio clock
// so automatic fire keeps its rhythm whatever the frame rate, casts the shot, hands hits to what
// was hit (characters, props) and to the effects, kicks the camera, climbs the view, rolls the
// model and ejects shells; it keeps its magazine, reloads it whole or shell by shell, and follows
// the player's sprint, hiding and fire-mode input.
//
// What it reads of the player, the input and the rest of the first-person kit arrives in
// `situation`, which PlayerWeaponLink fills from the first-person player before the weapon's
// update; the lasting view climb it adds goes back out through `situation.recoilX/recoilY`. The camera, the
// object pool, the effects and the ammunition display are references set in content (or found by name).
//
// Audio sources: the weapon object's first source fires (and is the first automatic-fire source),
// the second plays the other sounds, the third is the second automatic-fire source.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "game/weapons/PlayerWeaponLink.h"

namespace engine {
class Animation;
class AudioSource;
class Collider;
class Light;
class MeshRenderer;
struct RaycastHit;
class Transform;
}  // namespace engine

namespace kits {
class AmmoDisplay;
class ObjectPool;
class WeaponEffects;
}  // namespace kits

class WeaponBehavior : public engine::Behaviour {
  public:
    using UpdateBullets = engine::Event<WeaponBehavior, std::string>;
    static inline UpdateBullets UpdateBulletsCount;
    // Every cast that hits something: the object and its layer (the coordinator's hook per shot).
    using ShotHit = engine::Event<WeaponBehavior, engine::GameObject*, int>;
    static inline ShotHit OnShotHit;

    // The player, input and kit state the weapon reads.
    struct Situation {
        bool fireHold = false, firePress = false, reloadPress = false, fireModePress = false,
             meleePress = false;
        float hitPoints = 100;
        bool zoomed = false, canBackstab = false;
        bool sprintActive = false, moving = false, crouched = false, prone = false, jumping = false;
        bool holdingBreath = false, holdingObject = false, hideWeapon = false;
        float inputX = 0, inputY = 0;
        bool thirdPerson = false, cameraRotating = false;
        float zoomDistance = 0, heightModifier = 0, capsuleRadius = 0.4f;
        bool switching = false;
        bool dzAiming = false;
        float lookPitch = 0;             // degrees, negative looking down
        float recoilX = 0, recoilY = 0;  // view climb added here, taken by the look
        int hitTimeUpdates = 0;          // hits that damaged something (the player's hit marker)
        // Shading: the switcher's shade colour and the way to the sun (none: never shaded).
        engine::Color shadeColor{1, 1, 1, 1};
        bool haveSun = false;
        engine::Vec3 toSun{0, 1, 0};
    };
    Situation situation;

    // Scene parts.
    engine::Ref<engine::Transform> cameraTransform;  // the main camera when not set
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<kits::ObjectPool> objectPool;  // the scene's pool when not set
    engine::Ref<kits::WeaponEffects> weaponEffects;
    engine::Ref<kits::AmmoDisplay> ammoDisplay;
    engine::Ref<engine::GameObject> weaponMesh;
    engine::Ref<engine::Transform> muzzleFlash, shotOrigin, shellEjectPosition, shellEjectPositionZoom;
    engine::Ref<engine::GameObject> muzzleLightObj;

    // Firing.
    int ammo = 150, bulletsLeft = 0, bulletsPerClip = 30, bulletsToReload = 50, maxAmmo = 999;
    bool doReload = true;
    int damage = 10, force = 200;
    float range = 100, fireRate = 0.097f;
    int projectileCount = 1, projectilePoolIndex = 0;
    float projSpawnForward = 0.5f, projectileForce = 0;
    bool pullProjectileForce = false;
    float minimumProjForce = 1.5f, projRotUp = 0, projRotSide = 0, fuseTime = 2;
    bool semiAuto = false, burstFire = false;
    int burstShots = 3;
    float meleeSwingDelay = 0;
    bool offhandMeleeAttack = false, meleeActive = false;
    float offhandMeleeDelay = 0.15f, offhandMeleeRange = 1.5f, offhandMeleeDamage = 100;
    engine::LayerMask bulletMask = engine::LayerMask::everything().without(11);
    bool useWeaponKick = true, spawnShell = false, useTracers = true;
    engine::Vec3 tracerOffset{};
    float smokeForward = 0.15f, shotSpread = 0;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float aimDirRecoilIncrease = 2;
    bool silentShots = false, fireableUnderwater = true;
    float shotOriginDist = 0.5f;
    float muzzleLightDelay = 0.1f, muzzleLightReduction = 100;
    std::string fireSnd, meleeSnd, noammoSnd, reloadSnd, reloadLastSnd, readySnd, pullSnd;
    float fireVol = 0.9f;
    double schedulingTime = 0.1, firingPauseMinimumTime = 0.05;
    int weaponNumber = 0;
    float fireAnimSpeed = 1, fireAnimFadeSpeed = 0.1f, meleeAnimSpeed = 1;

    // Readiness and reload.
    bool haveWeapon = true, cycleSelect = true, unarmed = false, nonReloadWeapon = false, isGrenade = false;
    bool isOffhandThrow = false;
    float readyTime = 0.6f, offhandThrowReadyMod = 0.4f;
    float readyAnimSpeed = 1, reloadAnimSpeed = 1.15f, shellRldAnimSpeed = 0.7f;
    bool PistolSprintAnim = false;
    float reloadTime = 1.75f, reloadLastTime = 1.2f;
    int bulletsReloaded = 0;
    bool reloading = false, lastReload = false, sprintReloadState = false;
    bool fireModeSelectable = false, burstAndAuto = false;
    bool fireOnRelease = false;
    float pullTime = 0.5f, releaseTime = 0.5f, maxHoldTime = 3, PullAnimSpeed = 1;
    float meleeAttackTime = 0.3f;
    bool meleeIfNoAmmo = false, allowDownwardMelee = true;

    // Kick and view climb.
    float kickUp = 7, kickSide = 2, kickRoll = 15;
    bool useViewClimb = false;
    float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f, viewKickIncrease = 1.75f;
    float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;

    // Weapon roll.
    bool doWeaponRoll = true;
    float rollSmoothSpeed = 0.15f, rollSwayAmt = 30, zoomRollBob = 6, walkRollBob = 1.5f,
          sprintRollBob = 3.5f;
    float strafeRoll = 0.5f;

    // Shading.
    bool shadeWeapon = false, manualShadingMode = false, shaded = false;
    engine::Ref<engine::MeshRenderer> ignoreMeshShading;

    // Shell ejection.
    int shellRBPoolIndex = 0;
    engine::Vec3 shellScale{1, 1, 1};
    float shellEjectDelay = 0, shellForce = 0.2f, shellUp = 0.75f, shellSide = 1, shellForward = 0.1f;
    float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
    int shellDuration = 5;

    static void describe(engine::Describe<WeaponBehavior>& d);
    void start() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;

    void InitializeWeapon();
    void Fire();
    engine::Vec3 SprayDirection();
    void HitObject(const engine::RaycastHit& hit, engine::Vec3 direction, bool isSecondCast);
    void MuzzFlash();
    void PlayerAltAutoFireSources(double playTime);
    void WeaponKick();
    bool CheckForReload();
    void CancelWeaponPull();
    void BulletsHandler();

    // Read by tests and the kit.
    bool canShoot() const { return canShoot_; }
    bool shooting() const { return shooting_; }
    int bulletsJustFired() const { return bulletsJustFired_; }
    float fireHoldMult() const { return fireHoldMult_; }
    float muzzleFlashReduction() const { return muzzleFlashReduction_; }
    float muzzleFlashAlpha() const { return muzzleFlashAlpha_; }
    float randZkick() const { return randZkick_; }
    engine::Vec3 lastKick() const { return {kickUpApplied_, kickSideApplied_, 0}; }
    float rollAngle() const { return rollRot_; }
    bool burstState() const { return burstState_; }
    bool shellByShell() const { return doReload && bulletsToReload < bulletsPerClip; }
    bool reloadCompletedEarly() const { return completedEarly_; }
    double lastFireTime() const { return lastFireTime_; }
    double shootStartTime() const { return shootStartTime_; }
    // Where shots leave the gun, for the player's reticle: the shot origin, or a little behind the
    // muzzle flash.
    engine::Vec3 reticleOrigin() const;
    // What the last cast of a projectile weapon launched (tests and arrows read its bonus).
    engine::GameObject* lastProjectile() const { return lastProjectile_.get(); }
    int autoFireSourceNext() const { return curAutofireAsource_ ? 0 : 2; }

  private:
    enum class Source { Fire = 0, Other = 1, Auto2 = 2 };

    engine::AudioSource* source(Source s) const;
    void playOther(const std::string& clip, float pitchLow = 1, float pitchHigh = 1);
    void playClip(const std::string& name, float speed, float fade, bool rewind = true, bool stopAll = false);
    // A view clip, rewound and cross-faded in over 0.35 s.
    void playCameraClip(const std::string& name, float speed);
    void endCameraReloadClips();
    void stopReload();
    void beginReload(bool byPlayer);
    void fillFromReserve(int wanted);
    bool gateShot();
    void firingPose();
    void perFrameState();
    void inputHandling();
    void fireOnReleaseStep();
    void offhandBlowStep();
    void fireInputStep();
    void burstStep();
    void castRays(engine::Vec3 direction, engine::Vec3 cameraPos, engine::Vec3 cameraForward);
    void castMelee(engine::Vec3 direction, engine::Vec3 cameraPos, engine::Vec3 cameraForward);
    void launchProjectile(engine::Vec3 direction, engine::Vec3 cameraPos, engine::Quat cameraRot);
    void showEffects(const engine::RaycastHit& hit);
    void fadeFlash(float dt);
    void tintFlash();
    void shadeStep();
    void frame();
    void weaponRoll();
    void ejectShell();
    bool ready() const;
    bool isMelee() const { return meleeSwingDelay > 0; }
    engine::Transform* camera() const;
    engine::Vec3 origin() const;

    engine::Routine FireOneShot();
    engine::Routine Reload();
    engine::Routine SpawnShell();

    // No reload in the first seconds after the weapon comes into the level: the scene is still
    // settling and an empty starting magazine would otherwise reload before the player sees it.
    static constexpr double kSettleTime = 2;
    double wokeAt_ = 0;
    engine::RoutineHandle shot_{}, reload_{}, shell_{};
    bool shotRunning_ = false, reloadRunning_ = false;
    engine::LayerMask liquidMask_;
    bool ownSilentShots_ = false;
    bool canShoot_ = true;
    bool shooting_ = false;
    int hitCount_ = 0;
    int bulletsJustFired_ = 0;
    double shootStartTime_ = -16;
    double lastFireTime_ = -1e9, nextFireTime_ = 0;
    float firePitch_ = 1;
    bool curAutofireAsource_ = true;
    engine::Vec3 lookDirection_{}, weaponLookDirection_{};
    float muzzleFlashReduction_ = 6.5f;
    float muzzleFlashAlpha_ = 0;
    double flashTime_ = -16;
    bool cantFireState_ = false, waterFireState_ = false;
    float fireHoldTimer_ = 0, fireHoldMult_ = 0;
    bool swingLeft_ = false;
    double startTime_ = -16;
    float readyTimeAmt_ = 0.6f;
    double recoveryTime_ = -16;
    float recoveryTimeAmt_ = 0.4f;
    bool recoveryNoted_ = false;
    bool sprintState_ = false;
    bool hidden_ = false;
    double reloadStartTime_ = -16, reloadEndTime_ = -16, reloadLastStartTime_ = -16;
    bool completedEarly_ = false;
    int bulletsNeeded_ = 0;
    bool semiState_ = false;
    bool burstState_ = false, burstHold_ = false;
    int burstShotsFired_ = 0;
    bool fireModeState_ = true;
    bool pullAnimState_ = false, releaseAnimState_ = false, fireOnReleaseState_ = false,
         doReleaseFire_ = false;
    double pullTimer_ = -16, releaseTimer_ = -16;
    double lastMeleeTime_ = -16;
    bool meleeBlendState_ = false;
    float kickUpApplied_ = 0, kickSideApplied_ = 0;
    float randZkick_ = 0;
    float rollRot_ = 0, rollVel_ = 0, strafeSmoothed_ = 0;
    engine::Ref<engine::GameObject> lastProjectile_;
    engine::Ref<engine::Animation> weaponAnim_, cameraAnim_;
    engine::Ref<engine::Light> muzzleLight_;
    PlayerWeaponLink link_;
    double lastShadeUpdate_ = -16;
    engine::Color smoothedColor_{1, 1, 1, 1};
    bool initialized_ = false;
    float muzzleLightIntensity_ = 0;
};
