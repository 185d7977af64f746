/*
 * Routes static events to the enemy they name: movement events reach the WaypointFollower on its
 * body, zone events become EnemyAI state changes, and damage and animal deaths are raised again as
 * this class's own events. A kill passes through twice: Hit::OnHitted brings a transform, the
 * EnemyHealth on it raises OnEnemyHit, and that event returns here to set the death state.
 * Handlers that look up an enemy or component do nothing when it is absent.
 */
#include "game/enemies/EnemyManager.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/enemies/ActivateAlert.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/Hit.h"
#include "game/flow/SoundManager.h"
#include "kits/waypoint/WaypointFollower.h"

namespace {
// The waypoint follower on the enemy's body; an enemy without one stands where it is.
kits::WaypointFollower* follower(EnemyAI* enemy) {
    return enemy ? enemy->gameObject().getComponent<kits::WaypointFollower>() : nullptr;
}

EnemyAI* enemyOn(engine::Transform* obj) {
    return obj ? obj->gameObject().getComponent<EnemyAI>() : nullptr;
}
}  // namespace

void EnemyManager::describe(engine::Describe<EnemyManager>&) {}

void EnemyManager::awake() {
    // The third argument is true to ignore a pair, so the zone layer ignores 31 of the 32 layers,
    // itself included, and keeps contact with layer 11 alone.
    for (int layer = 0; layer < 32; ++layer)
        engine::Physics::ignoreLayerCollision(kZoneLayer, layer, layer != kPlayerLayer);
}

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

void EnemyManager::onDisable() {
    // The events are static and outlive this component, so its handlers have to be dropped here;
    // otherwise a later raise would still be aimed at it.
    subs_.clear();
}

void EnemyManager::OnStartMove(EnemyAI* enemy) {
    // Started once: starting again would put a walking enemy back at the head of its path.
    if (auto* f = follower(enemy); f && !f->isFollowing()) f->startFollowing();
}
void EnemyManager::OnPauseMove(EnemyAI* enemy) {
    if (auto* f = follower(enemy)) f->pause();
}
void EnemyManager::OnResumeMove(EnemyAI* enemy) {
    if (auto* f = follower(enemy)) f->resume();
}
void EnemyManager::OnStopMove(EnemyAI* enemy) {
    if (auto* f = follower(enemy)) f->stop();
}
void EnemyManager::OnChangeSpeed(EnemyAI* enemy, float speed) {
    if (auto* f = follower(enemy)) f->setSpeed(speed);
}

void EnemyManager::OnAnimalDeath(engine::Transform* pivot) {
    OnAnimalDeath_.raise(pivot);
}

void EnemyManager::OnAttackTarget(engine::Transform* obj, engine::Transform* target) {
    if (auto* e = enemyOn(obj)) {
        // The target is stored before the state changes, so the attack state is never entered from
        // here with the previous target.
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
    // A value above zero leaves the enemy alive with its hit reaction; zero or less kills.
    // EnemyHealth passes 0.0f, so a blow relayed by Hit takes the lethal path.
    if (value > 0) {
        enemy->ChangeState(EnemyAI::State::hit);
        return;
    }
    if (SoundManager::instance) SoundManager::instance->PlayHumanDeathSound();
    enemy->ChangeState(EnemyAI::State::death);
    if (enemy->isSeaAnimalAttack) SharkKilled.raise();
}

void EnemyManager::OnTargetAttacked(float amount) {
    OnTargetAttacked_.raise(amount);
}
