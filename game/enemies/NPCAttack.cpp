/*
 * Supplies the damage and the sound for shots whose timing and aim come from kits::NpcWeapon. Each
 * hit draws one amount, and the layer of the struck collider decides who receives it: FPSPlayer
 * directly, the robot through an event, or a CharacterDamage component. Layers outside the switch
 * take nothing.
 */
#include "game/enemies/NPCAttack.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/flow/SoundManager.h"
#include "game/robot/HeroControllerExtension.h"
#include "kits/firstperson/CharacterDamage.h"

void NPCAttack::describe(engine::Describe<NPCAttack>& d) {
    d.inherit<kits::NpcWeapon>()
        .field("damage", &NPCAttack::damage)
        .field("fireFxRandPitch", &NPCAttack::fireFxRandPitch)
        .field("firesnd", &NPCAttack::firesnd)
        .field("reloadSnd", &NPCAttack::reloadSnd);
}

void NPCAttack::shotHit(const engine::RaycastHit* hit, engine::Vec3 direction) {
    if (!hit || !hit->collider) return;
    // With the default damage of 4, the draw lies between 4 and 8, fresh for each hit.
    damageAmt = engine::Random::range(damage, 2 * damage);
    engine::GameObject& struck = hit->collider->gameObject();
    switch (struck.layer()) {
        case kPlayerLayer:
            // The first-person player takes its own damage; the robot's health is the
            // coordinator's to change.
            if (auto* p = struck.getComponentInParent<FPSPlayer>())
                p->ApplyDamage(damageAmt, &transform(), false);
            else if (struck.getComponentInParent<HeroControllerExtension>())
                ConsumePlayerHealth.raise(damageAmt);
            break;
        case kFirstPersonLayer:
            if (auto* p = struck.getComponentInParent<FPSPlayer>())
                p->ApplyDamage(damageAmt, &transform(), false);
            break;
        case kCharacterLayer:
        case 0:
            // Something on these layers without CharacterDamage, such as scenery on layer 0, falls
            // back to the kit's own hit handling.
            if (auto* d = struck.getComponentInParent<kits::CharacterDamage>())
                d->ApplyDamage(damageAmt, direction, transform().position(), &transform(), false, false,
                               hit->rigidbody, force);
            else
                kits::NpcWeapon::shotHit(hit, direction);
            break;
        default:
            break;
    }
}

void NPCAttack::shotSound() {
    playOneShot(firesnd);
}

void NPCAttack::playOneShot(const std::string& clip) {
    auto* source = audioSource.get();
    // A missing source, a source turned down to zero or an empty clip name ends the call before
    // the audio system is searched.
    if (!source || source->volume <= 0 || clip.empty()) return;
    auto* audio = engine::AudioSystem::find();
    if (!audio) return;
    auto c = audio->clip(clip);
    if (!c) return;
    // Without a SoundManager the shot plays at full volume, 1. The last argument below varies
    // between fireFxRandPitch and 1, by default 0.86 to 1, so repeated shots do not sound
    // identical.
    float volume = SoundManager::instance ? SoundManager::instance->soundValue : 1.0f;
    source->playOneShot(c, volume, engine::Random::range(fireFxRandPitch, 1.0f));
}
