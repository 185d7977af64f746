/*
 * Registers the first-person kit's components with the engine, pairing each class with a string
 * name.
 */
#include "kits/firstperson/FirstPersonTypes.h"

#include "engine/core/Describe.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/IronSights.h"
#include "kits/firstperson/NpcAI.h"
#include "kits/firstperson/NpcAgent.h"
#include "kits/firstperson/NpcRegistry.h"
#include "kits/firstperson/NpcWeapon.h"
#include "kits/firstperson/Pickup.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "kits/firstperson/WeaponPivot.h"

namespace kits {

// The name is a string given apart from the type, so renaming a class in code does not change the
// name it is registered under. A component added to the kit needs its own line here as well as its
// include.
void registerFirstPersonTypes() {
    engine::registerType<CharacterDamage>("CharacterDamage");
    engine::registerType<NpcAI>("NpcAI");
    engine::registerType<NpcWeapon>("NpcWeapon");
    engine::registerType<FpsWalker>("FpsWalker");
    engine::registerType<FpsCameraControl>("FpsCameraControl");
    engine::registerType<IronSights>("IronSights");
    engine::registerType<WeaponPivot>("WeaponPivot");
    engine::registerType<PlayerWeapons>("PlayerWeapons");
    engine::registerType<NpcRegistry>("NpcRegistry");
    engine::registerType<NpcAgent>("NpcAgent");
    engine::registerType<Pickup>("Pickup");
}

}  // namespace kits
