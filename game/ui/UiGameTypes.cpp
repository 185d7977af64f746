/*
 * Binds both component classes to the string names they are registered under here.
 */
#include "game/ui/UiGameTypes.h"

#include "engine/core/Describe.h"
#include "game/ui/GpUiManager.h"
#include "game/ui/PauseHandler.h"

void registerUiGameTypes() {
    engine::registerType<GpUiManager>("GpUiManager");
    engine::registerType<PauseHandler>("PauseHandler");
}
