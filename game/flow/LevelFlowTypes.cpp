/*
 * Hands four component types to the engine's type registry in a single call, each under a string
 * equal to its class name.
 */
#include "game/flow/LevelFlowTypes.h"

#include "engine/core/Describe.h"
#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelEndHandler.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/LevelModel.h"

void registerLevelFlowTypes() {
    engine::registerType<LevelModel>("LevelModel");
    engine::registerType<LevelHandler>("LevelHandler");
    engine::registerType<LevelEndHandler>("LevelEndHandler");
    engine::registerType<GamePlayManager>("GamePlayManager");
}
