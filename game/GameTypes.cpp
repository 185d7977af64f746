/*
 * Calls the registration function of one game subsystem after another, in the order written. A new
 * subsystem needs both its include and its call here. The function keeps no state and returns
 * nothing, so the caller has no result to check.
 */
#include "game/GameTypes.h"

#include "game/city/CityTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/firstperson/FirstPersonGameTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelFlowTypes.h"
#include "game/frontend/FrontEndTypes.h"
#include "game/missions/MissionTypes.h"
#include "game/robot/RobotTypes.h"
#include "game/state/StateTypes.h"
#include "game/ui/UiGameTypes.h"
#include "game/weapons/WeaponTypes.h"

// One line per subsystem (and its library in game/CMakeLists.txt's game_types).
void registerGameTypes() {
    registerStateTypes();
    registerFlowTypes();
    registerCityTypes();
    registerRobotTypes();
    registerLevelFlowTypes();
    registerUiGameTypes();
    registerMissionTypes();
    registerFrontEndTypes();
    registerWeaponTypes();
    registerEnemyTypes();
    registerFirstPersonGameTypes();
}
