#pragma once
// Turns a counted killing blow into the enemy's hit event. Blow counting is the blow receiver's
// (Hit) job, so every relayed blow is lethal.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class EnemyAI;

class EnemyHealth : public engine::Behaviour {
  public:
    using EnemyHit = engine::Event<EnemyHealth, EnemyAI*, float>;
    static inline EnemyHit OnEnemyHit;

    static void describe(engine::Describe<EnemyHealth>& d);
    void ReduceHealth();

  private:
    int32_t currentHealth = 0;
};
