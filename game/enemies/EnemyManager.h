#pragma once
// The relay of a gameplay scene's melee enemies: hears every enemy, zone, blow receiver and
// health event, drives the waypoint follower of the enemy concerned, changes enemy states, and
// re-raises what the coordinator needs (damage to the robot, animal deaths).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}
class EnemyAI;

class EnemyManager : public engine::Behaviour {
  public:
    using TargetAttacked = engine::Event<EnemyManager, float>;
    using AnimalDeath = engine::Event<EnemyManager, engine::Transform*>;
    using SharkDied = engine::Event<EnemyManager>;
    static inline TargetAttacked OnTargetAttacked_;
    static inline AnimalDeath OnAnimalDeath_;
    static inline SharkDied SharkKilled;

    // The layer of the enemies' trigger zones: they wait for the robot (layer 11) alone, so
    // crowds of enemies do not keep touching each other's zones.
    static constexpr int kZoneLayer = 2;
    static constexpr int kPlayerLayer = 11;

    static void describe(engine::Describe<EnemyManager>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void OnStartMove(EnemyAI* enemy);
    void OnPauseMove(EnemyAI* enemy);
    void OnResumeMove(EnemyAI* enemy);
    void OnStopMove(EnemyAI* enemy);
    void OnChangeSpeed(EnemyAI* enemy, float speed);
    void OnAnimalDeath(engine::Transform* pivot);
    void OnAttackTarget(engine::Transform* obj, engine::Transform* target);
    void OnAlertTarget(engine::Transform* obj);
    void OnHitted(engine::Transform* obj);
    void OnEnemyHit(EnemyAI* enemy, float value);
    void OnTargetAttacked(float amount);

  private:
    engine::Subscriptions subs_;
};
