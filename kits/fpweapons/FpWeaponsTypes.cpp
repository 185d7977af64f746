/*
 * Registers the kit's component types with the engine under fixed text names.
 */
#include "kits/fpweapons/FpWeaponsTypes.h"

#include "engine/core/Describe.h"
#include "kits/fpweapons/AmmoDisplay.h"
#include "kits/fpweapons/DamageableProp.h"
#include "kits/fpweapons/Grenade.h"
#include "kits/fpweapons/ObjectPool.h"
#include "kits/fpweapons/PooledLifetime.h"
#include "kits/fpweapons/ShellEjection.h"
#include "kits/fpweapons/WeaponEffects.h"

namespace kits {

// Content refers to a component by the text given here, so changing one breaks content that uses
// it. Blast has no entry because it is a plain struct, not a Behaviour.
void registerFpWeaponsTypes() {
    engine::registerType<ObjectPool>("ObjectPool");
    engine::registerType<PooledLifetime>("PooledLifetime");
    engine::registerType<WeaponEffects>("WeaponEffects");
    engine::registerType<ShellEjection>("ShellEjection");
    engine::registerType<AmmoDisplay>("AmmoDisplay");
    engine::registerType<DamageableProp>("DamageableProp");
    engine::registerType<Grenade>("Grenade");
}

}  // namespace kits
