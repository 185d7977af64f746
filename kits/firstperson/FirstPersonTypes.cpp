#include "kits/firstperson/FirstPersonTypes.h"

#include "engine/core/Describe.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/NpcAI.h"
#include "kits/firstperson/NpcWeapon.h"

namespace kits {

void registerFirstPersonTypes() {
    engine::registerType<CharacterDamage>("CharacterDamage");
    engine::registerType<NpcAI>("NpcAI");
    engine::registerType<NpcWeapon>("NpcWeapon");
}

}  // namespace kits
