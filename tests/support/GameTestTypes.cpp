/*
 * Registers the module types first, then the game's own types.
 */
#include "tests/support/GameTestTypes.h"

#include "app/ModuleTypes.h"
#include "game/GameTypes.h"

void registerMainSceneTypes() {
    registerModuleTypes();
    registerGameTypes();
}
