#include "game/weapons/WeaponTypes.h"

#include "engine/core/Describe.h"
#include "game/weapons/WeaponBehavior.h"

void registerWeaponTypes() { engine::registerType<WeaponBehavior>("WeaponBehavior"); }
