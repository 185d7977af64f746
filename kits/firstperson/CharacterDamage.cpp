/*
 * Counts damage against a character's hit points and turns the last blow into a physical fall.
 * `ApplyDamage` either reports a survived hit or works out a push and hands it to `die`, which
 * switches off the NPC behaviours, releases the body, announces the kill and schedules removal.
 * `dead_` closes the path after the first death.
 */
#include "kits/firstperson/CharacterDamage.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "kits/firstperson/NpcAI.h"
#include "kits/firstperson/NpcWeapon.h"

namespace kits {

void CharacterDamage::describe(engine::Describe<CharacterDamage>& d) {
    d.field("hitPoints", &CharacterDamage::hitPoints)
        .field("maximumHitPoints", &CharacterDamage::maximumHitPoints)
        .field("removeBodyTime", &CharacterDamage::removeBodyTime)
        .field("fallForce", &CharacterDamage::fallForce)
        .field("body", &CharacterDamage::body)
        .field("anim", &CharacterDamage::anim)
        .field("deathClip", &CharacterDamage::deathClip)
        .op("ApplyDamage", &CharacterDamage::opDamage);
}

void CharacterDamage::awake() {
    if (!body) body = getComponent<engine::Rigidbody>();
    if (!anim) anim = getComponent<engine::Animation>();
}

void CharacterDamage::ApplyDamage(float damage, engine::Vec3 attackDir, engine::Vec3 attackerPos,
                                  engine::Transform* attacker, bool isPlayer, bool isExplosion,
                                  engine::Rigidbody* hitBody, float bodyForce) {
    // A NaN would make the hit points NaN, fail the `> 0` test below and kill at once, so
    // non-finite damage is refused first.
    if (dead_ || !std::isfinite(damage) || damage <= 0) return;
    byPlayer_ = isPlayer;
    hitPoints -= damage;
    if (hitPoints > 0) {
        OnDamaged.raise(this, damage);
        return;
    }
    hitPoints = 0;
    // Knocked away from whoever struck: the attack's own direction, else from the attacker.
    engine::Vec3 from = attackerPos;
    // A zero vector counts as "not given" for both the attacker's position and the attack
    // direction.
    if (from.sqrLength() == 0 && attacker) from = attacker->position();
    engine::Vec3 push = attackDir;
    if (push.sqrLength() == 0 && from.sqrLength() > 0) push = transform().position() - from;
    push.y = 0;
    // The knock is horizontal and its speed does not depend on the damage: direction (3, -1, 4)
    // with `fallForce` 4 becomes (2.4, 0, 3.2). A blow from straight above leaves no sideways
    // push.
    push = push.sqrLength() > 1e-6f ? push.normalized() * fallForce : engine::Vec3{};
    if (isExplosion) push.y = fallForce * 0.5f;
    // The struck part gets its own impulse only when it is not the main body, which `die` pushes
    // itself.
    if (hitBody && hitBody != body.get() && bodyForce != 0)
        hitBody->addForce(push.normalized() * bodyForce, engine::ForceMode::Impulse);
    die(push);
}

// `dead_` is set first, so damage dealt by anything that reacts to the steps below is ignored.
void CharacterDamage::die(engine::Vec3 push) {
    dead_ = true;
    // Whatever moved, aimed or fired for the character stops; its hit points are all that remain.
    for (auto* ai : gameObject().getComponentsInChildren<NpcAI>(true)) ai->setEnabled(false);
    for (auto* gun : gameObject().getComponentsInChildren<NpcWeapon>(true)) gun->setEnabled(false);
    if (anim) {
        if (anim->state(deathClip))
            anim->crossFade(deathClip, 0.2f);
        else
            anim->stop();
    }
    if (body) {
        // The body must stop being kinematic before the pushes, since forces do not move a
        // kinematic body; clearing the constraints lets it tip over.
        body->setIsKinematic(false);
        body->setUseGravity(true);
        body->setConstraints(0);
        body->addForce(push, engine::ForceMode::VelocityChange);
        // The axis is horizontal and square to the push, so the body topples the way it is
        // knocked: push (0, 0, 4) gives torque (2, 0, 0).
        body->addTorque(engine::Vec3{push.z, 0, -push.x} * 0.5f, engine::ForceMode::VelocityChange);
        body->wakeUp();
    }
    engine::log(gameObject().name() + " died");
    EnemyKilled.raise();
    if (removeBodyTime > 0) engine::Destroy(&gameObject(), removeBodyTime);
}

}  // namespace kits
