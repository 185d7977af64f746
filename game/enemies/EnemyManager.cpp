#include "game/enemies/EnemyManager.h"

#include <string_view>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/enemies/ActivateAlert.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/Hit.h"
#include "game/flow/SoundManager.h"

namespace {
// The waypoint follower on the enemy's body, reached through its operations by name so the
// relay needs nothing of the follower but its contract; an enemy without one stands.
void follower(EnemyAI* enemy, std::string_view op, const engine::Value& arg = {}) {
    if (!enemy) return;
    for (auto* c : enemy->gameObject().getComponents<engine::Behaviour>()) {
        const engine::TypeInfo* t = c->typeInfo();
        if (!t || t->name != "WaypointFollower" || !c->isActiveAndEnabled()) continue;
        if (const engine::OpInfo* o = t->op(op)) o->call(*c, arg);
        return;
    }
}

EnemyAI* enemyOn(engine::Transform* obj) { return obj ? obj->gameObject().getComponent<EnemyAI>() : nullptr; }
}  // namespace

void EnemyManager::describe(engine::Describe<EnemyManager>&) {}

void EnemyManager::onEnable() {
    subs_.add(EnemyAI::OnStartMove, this, &EnemyManager::OnStartMove);
    subs_.add(EnemyAI::OnPauseMove, this, &EnemyManager::OnPauseMove);
    subs_.add(EnemyAI::OnResumeMove, this, &EnemyManager::OnResumeMove);
    subs_.add(EnemyAI::OnStopMove, this, &EnemyManager::OnStopMove);
    subs_.add(EnemyAI::OnChangeSpeed, this, &EnemyManager::OnChangeSpeed);
    subs_.add(EnemyAI::OnTargetAttacked, this, &EnemyManager::OnTargetAttacked);
    subs_.add(EnemyAI::OnAnimalDeath, this, &EnemyManager::OnAnimalDeath);
    subs_.add(ActivateAttack::OnAttackTarget, this, &EnemyManager::OnAttackTarget);
    subs_.add(ActivateAlert::OnAlertTarget, this, &EnemyManager::OnAlertTarget);
    subs_.add(Hit::OnHitted, this, &EnemyManager::OnHitted);
    subs_.add(EnemyHealth::OnEnemyHit, this, &EnemyManager::OnEnemyHit);
}

void EnemyManager::onDisable() { subs_.clear(); }

void EnemyManager::OnStartMove(EnemyAI* enemy) { follower(enemy, "Start"); }
void EnemyManager::OnPauseMove(EnemyAI* enemy) { follower(enemy, "PauseForever"); }
void EnemyManager::OnResumeMove(EnemyAI* enemy) { follower(enemy, "Resume"); }
void EnemyManager::OnStopMove(EnemyAI* enemy) { follower(enemy, "Stop"); }
void EnemyManager::OnChangeSpeed(EnemyAI* enemy, float speed) { follower(enemy, "SetSpeed", speed); }

void EnemyManager::OnAnimalDeath(engine::Transform* pivot) { OnAnimalDeath_.raise(pivot); }

void EnemyManager::OnAttackTarget(engine::Transform* obj, engine::Transform* target) {
    if (auto* e = enemyOn(obj)) {
        e->OnSetTarget(target);
        e->ChangeState(EnemyAI::State::attack);
    }
}

void EnemyManager::OnAlertTarget(engine::Transform* obj) {
    if (auto* e = enemyOn(obj)) e->ChangeState(EnemyAI::State::alert);
}

void EnemyManager::OnHitted(engine::Transform* obj) {
    if (auto* h = obj ? obj->gameObject().getComponent<EnemyHealth>() : nullptr) h->ReduceHealth();
}

void EnemyManager::OnEnemyHit(EnemyAI* enemy, float value) {
    if (!enemy || enemy->died) return;  // a body is killed once
    if (value > 0) {
        enemy->ChangeState(EnemyAI::State::hit);
        return;
    }
    if (SoundManager::instance) SoundManager::instance->PlayHumanDeathSound();
    enemy->ChangeState(EnemyAI::State::death);
    if (enemy->isSeaAnimalAttack) SharkKilled.raise();
}

void EnemyManager::OnTargetAttacked(float amount) { OnTargetAttacked_.raise(amount); }
