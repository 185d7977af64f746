/*
 * One component serves both kinds of projectile. Its events are static, so listeners need no
 * particular projectile to subscribe, and they receive the struck enemy first and the projectile
 * second.
 */
#pragma once
// A launched rocket or plastic bomb: flies to the scene's aim point, reports the enemies it
// touches, and explodes. A bomb is told by its tag "plasticbomb".

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class HomingMissile_Launcher : public engine::Behaviour {
  public:
    using RocketLauncherFired =
        engine::Event<HomingMissile_Launcher, engine::GameObject*, HomingMissile_Launcher*>;
    using plasticBombFired =
        engine::Event<HomingMissile_Launcher, engine::GameObject*, HomingMissile_Launcher*, float>;
    static inline RocketLauncherFired RocketFired;
    static inline plasticBombFired plasticBombFiredEvent;

    static constexpr float kBombDamage = 200;
    // Seconds a bomb stays after arrival, so that its blast can be seen.
    static constexpr float kBombFuse = 0.4f;
    static constexpr float kExplosionLife = 2;

    // Shared by all projectiles: while true, none of them advances, though those with a target
    // still turn.
    static inline bool stopMove = false;

    engine::Ref<engine::GameObject> target;
    float velocity = 30;
    engine::Ref<engine::GameObject> explosion;
    engine::Ref<engine::GameObject> explosionPlasticBomb;

    static void describe(engine::Describe<HomingMissile_Launcher>& d);
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& c) override;

    bool isBomb() const;

  private:
    void showExplosion();

    bool followTarget = true;
    // Gap left after the latest move; -1 until first measured.
    float distance = -1;
    // Set once on arrival and not cleared, which ends all movement.
    bool arrived_ = false;
};
