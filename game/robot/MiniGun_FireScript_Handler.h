#pragma once
// One of the robot's miniguns: an aim line from `startPosition` to the muzzle (the gun's first
// child) that locks on to an enemy after half a second, reports a locked enemy every frame,
// and shows its firing effects and sound while the fire button is held.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class GameObject;
class ParticleEmitter;
class Transform;
}  // namespace engine
namespace kits {
class CameraShake;
}

class MiniGun_FireScript_Handler : public engine::Behaviour {
  public:
    using BulletsFired = engine::Event<MiniGun_FireScript_Handler, engine::GameObject*>;
    using ChangeYAxis = engine::Event<MiniGun_FireScript_Handler, int, int>;
    static inline BulletsFired GunBulletsFired;
    static inline ChangeYAxis SetYAxis;

    static constexpr double kLockTime = 0.5;
    static constexpr double kShellInterval = 0.1;
    static constexpr float kShellLife = 3;

    engine::Ref<engine::Transform> startPosition;
    engine::Ref<engine::GameObject> miniGun_FrontSideRotator;
    engine::Ref<engine::GameObject> emptyShellSpawn_location;
    engine::Ref<engine::GameObject> emptyshells;
    engine::Ref<engine::GameObject> bulletTracer;
    engine::Ref<engine::GameObject> scanner;
    engine::Ref<engine::GameObject> targetLocked;
    engine::Ref<engine::GameObject> greenCrossHair, redCrossHair;
    engine::Ref<kits::CameraShake> cam;
    // The robot's own layer is not in the way of its guns.
    engine::LayerMask aimMask = engine::LayerMask::everything().without(11);
    // Thickness of the aim line. A bare line from the shoulder slips past a man-sized target
    // anywhere but where the two guns' lines cross; a swept ball of this radius catches it.
    float aimRadius = 0;
    bool gunStartFiring = false;
    bool firing = false, stopping = true;

    static void describe(engine::Describe<MiniGun_FireScript_Handler>& d);
    void start() override;
    void lateUpdate() override;
    void onDisable() override;

    void fireButton_State(bool on);
    bool locked() const { return isTargetLocked; }

  private:
    void effects(bool on);
    void clearLock();
    bool aimAlong(engine::Vec3 from, engine::Vec3 to, engine::RaycastHit& h) const;
    engine::Routine lockOn();
    engine::Routine spentShells();

    bool isTargetLocked = false;
    bool onceAgain = false;
    bool once = false;
    engine::RaycastHit hit;
    engine::ParticleEmitter* tracer_ = nullptr;
    engine::RoutineHandle lock_{};
    bool lockRunning_ = false;
    bool shellsRunning_ = false;
};
