#pragma once

namespace kits {

// Makes the first-person kit's components known to content: FpsWalker, FpsCameraControl,
// IronSights, WeaponPivot, PlayerWeapons, NpcRegistry, NpcAgent, Pickup, CharacterDamage, NpcAI,
// NpcWeapon.
void registerFirstPersonTypes();

}  // namespace kits
