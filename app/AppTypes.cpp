/*
 * Calls the registration functions in a row: module component types first, then the game's, then
 * three sets of script actions.
 */
#include "app/AppTypes.h"

#include "app/ModuleTypes.h"
#include "app/ScriptActions.h"
#include "app/StoreScriptActions.h"
#include "engine/core/ScriptPlayer.h"
#include "game/GameTypes.h"

void registerAppTypes() {
    registerModuleTypes();
    registerGameTypes();
    engine::registerCoreScriptActions();
    registerAppScriptActions();
    registerStoreScriptActions();
}
