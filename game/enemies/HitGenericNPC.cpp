/*
 * Filters trigger contacts by tag and layer together, then plays the struck object's hit clip and
 * damages the CharacterDamage found on it or its parents. The first object tagged Player is passed
 * along as the source, or null when there is none.
 */
#include "game/enemies/HitGenericNPC.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "kits/firstperson/CharacterDamage.h"

void HitGenericNPC::describe(engine::Describe<HitGenericNPC>&) {}

void HitGenericNPC::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.tag() != "Enemy" || o.layer() != kCharacterLayer) return;
    auto players = engine::findWithTag("Player");
    engine::Transform* player = players.empty() ? nullptr : &players.front()->transform();
    engine::log("hit123123");
    if (auto* a = o.getComponent<engine::Animation>()) a->play("hit");
    if (auto* d = o.getComponentInParent<kits::CharacterDamage>())
        d->ApplyDamage(kBlow, {}, {}, player, true, false, nullptr, 0);
}
