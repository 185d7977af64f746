#pragma once

// The enemies' components: melee enemies, their zones, blow receivers and relay, and the
// shooters' gun and zones.
void registerEnemyTypes();
