/*
 * Registers FixedFloor under its name; nothing here reads the value.
 */
#include "game/missions/BattleCenter.h"

#include "engine/core/Describe.h"

void BattleCenter::describe(engine::Describe<BattleCenter>& d) {
    d.field("FixedFloor", &BattleCenter::FixedFloor);
}
