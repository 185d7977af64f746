/*
 * Registers the two weapon components with the engine, each under a fixed string name.
 */
#include "game/weapons/WeaponTypes.h"

#include "engine/core/Describe.h"
#include "game/weapons/WeaponBehavior.h"
#include "game/weapons/WeaponRangeControls.h"

void registerWeaponTypes() {
    engine::registerType<WeaponBehavior>("WeaponBehavior");
    engine::registerType<WeaponRangeControls>("WeaponRangeControls");
}
