#pragma once

namespace kits {
// Makes the weapons' kit components known to content.
void registerFpWeaponsTypes();
}  // namespace kits
