/*
 * Ties each hero component class to the string name under which the engine registers it.
 */
#include "kits/hero/HeroTypes.h"

#include "engine/core/Describe.h"
#include "kits/hero/HeroCamera.h"
#include "kits/hero/HeroController.h"

namespace kits {

void registerHeroTypes() {
    engine::registerType<HeroController>("HeroController");
    engine::registerType<HeroCamera>("HeroCamera");
}

}  // namespace kits
