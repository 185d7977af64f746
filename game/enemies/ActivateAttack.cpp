/*
 * Hands parent_ and the intruder's transform to the OnAttackTarget listeners, then goes quiet.
 * Re-arming takes both clearing `once` and reactivating the object, as EnemyAI does after a
 * flight.
 */
#include "game/enemies/ActivateAttack.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void ActivateAttack::describe(engine::Describe<ActivateAttack>& d) {
    d.field("parent_", &ActivateAttack::parent_).field("once", &ActivateAttack::once);
}

void ActivateAttack::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != "Player" || once) return;
    once = true;
    OnAttackTarget.raise(parent_.get(), &other.transform());
    gameObject().setActive(false);
}
