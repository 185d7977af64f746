#pragma once

namespace kits {

// CharacterDamage, NpcAI and NpcWeapon.
void registerFirstPersonTypes();

}  // namespace kits
