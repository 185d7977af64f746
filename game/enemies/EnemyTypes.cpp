/*
 * Hands nine component classes to the engine, each under a string equal to its class name. It
 * creates no components. EnemyDead and NPCAttack derive from FlightOnDead and kits::NpcWeapon, and
 * those bases are not registered here.
 */
#include "game/enemies/EnemyTypes.h"

#include "engine/core/Describe.h"
#include "game/enemies/ActivateAlert.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyDead.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Hit.h"
#include "game/enemies/HitGenericNPC.h"
#include "game/enemies/NPCAttack.h"

void registerEnemyTypes() {
    engine::registerType<EnemyAI>("EnemyAI");
    engine::registerType<ActivateAttack>("ActivateAttack");
    engine::registerType<ActivateAlert>("ActivateAlert");
    engine::registerType<EnemyHealth>("EnemyHealth");
    engine::registerType<EnemyManager>("EnemyManager");
    engine::registerType<Hit>("Hit");
    engine::registerType<HitGenericNPC>("HitGenericNPC");
    engine::registerType<NPCAttack>("NPCAttack");
    engine::registerType<EnemyDead>("EnemyDead");
}
