/*
 * Raises the hit event with value zero for the EnemyAI beside it, which EnemyManager treats as
 * death.
 */
#include "game/enemies/EnemyHealth.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyAI.h"

void EnemyHealth::describe(engine::Describe<EnemyHealth>& d) {
    d.op("ReduceHealth", &EnemyHealth::ReduceHealth);
}

void EnemyHealth::ReduceHealth() {
    OnEnemyHit.raise(getComponent<EnemyAI>(), 0.0f);
}
