/*
 * Makes the front end's components known to the engine by name, in one call. Besides the screens,
 * it covers the turntable, the left-handed layout and the two tutorial types.
 */
#include "game/frontend/FrontEndTypes.h"

#include "engine/core/Describe.h"
#include "game/frontend/HouseAdOverlay.h"
#include "game/frontend/LeftHandedLayout.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MainMenuHandler.h"
#include "game/frontend/RateUsDialogHandler.h"
#include "game/frontend/RateUsHandler.h"
#include "game/frontend/RobotSelectionHandler.h"
#include "game/frontend/SettingsHandler.h"
#include "game/frontend/Turntable.h"
#include "game/frontend/TutorialHandler.h"
#include "game/frontend/TutorialWalkPoint.h"

void registerFrontEndTypes() {
    // The string is written separately from the class, so renaming a class leaves its registered
    // name as it was. A further component needs both its header above and a line in this list.
    engine::registerType<MainMenuHandler>("MainMenuHandler");
    engine::registerType<SettingsHandler>("SettingsHandler");
    engine::registerType<RateUsDialogHandler>("RateUsDialogHandler");
    engine::registerType<RateUsHandler>("RateUsHandler");
    engine::registerType<LevelSelectionScript>("LevelSelectionScript");
    engine::registerType<RobotSelectionHandler>("RobotSelectionHandler");
    engine::registerType<HouseAdOverlay>("HouseAdOverlay");
    engine::registerType<Turntable>("Turntable");
    engine::registerType<LeftHandedLayout>("LeftHandedLayout");
    engine::registerType<TutorialHandler>("TutorialHandler");
    engine::registerType<TutorialWalkPoint>("TutorialWalkPoint");
}
