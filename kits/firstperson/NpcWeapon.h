#pragma once
// The gun of a computer-controlled character: fires rays at an aim point in bursts with a spread
// and a rate, shows its muzzle flash and tracer, and hands each shot's hit to shotHit(), which a
// game overrides to deal damage by what was hit.
//
// A burst is `burstShots` shots `fireRate` seconds apart (with `randomShots`, from 1 to that
// many), then a pause of `burstPause` seconds.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class AudioSource;
class GameObject;
class LineTracer;
class Transform;
struct RaycastHit;
}  // namespace engine

namespace kits {

class NpcWeapon : public engine::Behaviour {
  public:
    float range = 60;        // metres a shot reaches
    float inaccuracy = 2;    // degrees of spread around the aim
    float fireRate = 0.12f;  // seconds between the shots of a burst
    int burstShots = 3;
    bool randomShots = true;
    float burstPause = 1.2f;  // seconds between bursts
    float force = 2;          // impulse a shot gives a body it hits
    bool isMeleeAttack = false;
    engine::Ref<engine::Transform> muzzle;        // where shots leave; empty: this object
    engine::Ref<engine::GameObject> muzzleFlash;  // shown for `flashTime` after each shot
    float flashTime = 0.05f;
    engine::Ref<engine::LineTracer> tracer;  // drawn from the muzzle to where the shot ended
    engine::Ref<engine::AudioSource> audioSource;
    engine::LayerMask hitMask = engine::LayerMask::everything();

    static void describe(engine::Describe<NpcWeapon>& d);
    void awake() override;
    void onEnable() override;
    void update() override;

    // Asked every frame the character wants to shoot at `aimPoint`; true when a shot went out.
    bool fireAt(engine::Vec3 aimPoint);
    int shotsFired() const { return shotsFired_; }

  protected:
    // Each shot's end: the hit, or nullptr for a miss. The default pushes a hit body.
    virtual void shotHit(const engine::RaycastHit* hit, engine::Vec3 direction);
    // Each shot as it leaves, for its sound.
    virtual void shotSound() {}

    double lastShotTime_ = 0;

  private:
    engine::Vec3 spread(engine::Vec3 direction) const;
    void startBurst();

    int shotsLeft_ = 0;
    double burstReady_ = 0;
    double flashUntil_ = -1;
    int shotsFired_ = 0;
};

}  // namespace kits
