/*
 * Runs the registration functions of the engine modules and then those of the kits.
 * registerAppTypes calls this before it adds the game's own types and the script actions. A new
 * module or kit needs its line here to reach the builds that rely on this call.
 */
#include "app/ModuleTypes.h"

#include "engine/anim/AnimSystem.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Describe.h"
#include "engine/input/InputSystem.h"
#include "engine/media/MoviePlayer.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"
#include "kits/camerashake/CameraShake.h"
#include "kits/firstperson/FirstPersonTypes.h"
#include "kits/fpweapons/FpWeaponsTypes.h"
#include "kits/hero/HeroTypes.h"
#include "kits/joystick/VirtualJoystick.h"
#include "kits/waypoint/WaypointTypes.h"

void registerModuleTypes() {
    engine::registerAudioTypes();
    engine::registerPhysicsTypes();
    engine::registerRenderTypes();
    engine::registerAnimTypes();
    engine::registerAnimRenderTypes();
    // The one type registered here by class and name rather than through its module's function.
    engine::registerType<engine::MoviePlayer>("MoviePlayer");
    engine::registerInputTypes();
    engine::registerUiTypes();
    kits::registerJoystickTypes();
    kits::registerWaypointTypes();
    kits::registerHeroTypes();
    kits::registerCameraShakeTypes();
    kits::registerFpWeaponsTypes();
    kits::registerFirstPersonTypes();
}
