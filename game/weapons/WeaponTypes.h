#pragma once

// Makes the first-person weapon's components known to content.
void registerWeaponTypes();
