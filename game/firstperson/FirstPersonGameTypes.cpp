/*
 * Registers twelve component types with the engine, each under a string spelled exactly like its
 * class. It is a single run of calls with no state of its own, and the includes supply the full
 * class definitions the template calls need.
 */
#include "game/firstperson/FirstPersonGameTypes.h"

#include "engine/core/Describe.h"
#include "game/firstperson/ChangeCrossHair.h"
#include "game/firstperson/CommonOnScreenControl.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/FirstPersonTestControls.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/OnlyTransformControl.h"
#include "game/firstperson/OvFPSTouchesHandler.h"
#include "game/firstperson/ShellRemover_Handler.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/firstperson/TouchScriptNavy.h"
#include "game/firstperson/VisibleBody.h"
#include "game/firstperson/screenRotation.h"

// Content finds a component by the string given here, so renaming a class must not change its
// string without changing the content too. A new component needs its header above and a line here.
void registerFirstPersonGameTypes() {
    engine::registerType<FPSPlayer>("FPSPlayer");
    engine::registerType<InputControl>("InputControl");
    engine::registerType<SmoothMouseLook>("SmoothMouseLook");
    engine::registerType<OvFPSTouchesHandler>("OvFPSTouchesHandler");
    engine::registerType<TouchScriptNavy>("TouchScriptNavy");
    engine::registerType<ChangeCrossHair>("ChangeCrossHair");
    engine::registerType<screenRotation>("screenRotation");
    engine::registerType<OnlyTransformControl>("OnlyTransformControl");
    engine::registerType<CommonOnScreenControl>("CommonOnScreenControl");
    engine::registerType<VisibleBody>("VisibleBody");
    engine::registerType<ShellRemover_Handler>("ShellRemover_Handler");
    engine::registerType<FirstPersonTestControls>("FirstPersonTestControls");
}
