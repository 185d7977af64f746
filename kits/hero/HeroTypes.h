#pragma once

namespace kits {
// Makes the hero controller and its camera known to content.
void registerHeroTypes();
}  // namespace kits
