// The coordinator's combat rows: kills from both kinds of enemy are counted, blows and shots on
// the robot come off its health, and the robot's rockets, bombs and miniguns become damage on
// the enemy's character-damage component.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/NPCAttack.h"
#include "game/flow/GamePlayManager.h"
#include "game/robot/HomingMissile_Launcher.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "kits/firstperson/CharacterDamage.h"

void GamePlayManager::subscribeCombat() {
    subs_.add(EnemyAI::EnemyKilled, this, &GamePlayManager::EnemyKilled);
    subs_.add(kits::CharacterDamage::EnemyKilled, this, &GamePlayManager::EnemyKilled);
    subs_.add(NPCAttack::ConsumePlayerHealth, this, &GamePlayManager::ConsumePlayerHealth);
    subs_.add(EnemyManager::OnTargetAttacked_, this, &GamePlayManager::ConsumePlayerHealth);
    subs_.add(HomingMissile_Launcher::RocketFired, this, &GamePlayManager::OnRocketFired);
    subs_.add(HomingMissile_Launcher::plasticBombFiredEvent, this, &GamePlayManager::OnPlasticBombFired);
    subs_.add(MiniGun_FireScript_Handler::GunBulletsFired, this, &GamePlayManager::OnGunBulletsFired);
}

void GamePlayManager::damageEnemy(engine::GameObject* enemy, float amount) {
    // An enemy without a damage component takes none: melee enemies are hurt by blows only.
    if (!enemy) return;
    auto* target = enemy->getComponentInParent<kits::CharacterDamage>();
    if (!target) target = enemy->getComponentInChildren<kits::CharacterDamage>();
    if (!target) return;
    auto* robot = myPlayer.get();
    target->ApplyDamage(amount, {}, {}, robot ? &robot->transform() : nullptr, true, false, nullptr, 0);
}

void GamePlayManager::OnRocketFired(engine::GameObject* enemy, HomingMissile_Launcher*) {
    damageEnemy(enemy, kRocketDamage);
}

void GamePlayManager::OnPlasticBombFired(engine::GameObject* enemy, HomingMissile_Launcher*, float amount) {
    damageEnemy(enemy, amount);
}

void GamePlayManager::OnGunBulletsFired(engine::GameObject* enemy) {
    damageEnemy(enemy, static_cast<float>(engine::Random::range(kGunDamageMin, kGunDamageMax + 1)));
}
