/*
 * Binds a level record's members to the names the engine knows them by; each string repeats its
 * member's spelling exactly, and no other work happens here.
 */
#include "game/flow/LevelModel.h"

#include "engine/core/Describe.h"

void LevelModel::describe(engine::Describe<LevelModel>& d) {
    d.field("isShootingLevel", &LevelModel::isShootingLevel)
        .field("isRescueLevel", &LevelModel::isRescueLevel)
        .field("objectiveText", &LevelModel::objectiveText)
        .field("startPosition", &LevelModel::startPosition)
        .field("pickingPosition", &LevelModel::pickingPosition)
        .field("criminalCount", &LevelModel::criminalCount)
        .field("isDualLevel", &LevelModel::isDualLevel);
}
