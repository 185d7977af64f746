/*
 * Ties each robot and weapon component class to the string name under which content can ask for
 * it. A single function makes all the registrations in one pass and keeps no state, so content
 * that names one of these types depends on it having run.
 */
#include "game/robot/RobotTypes.h"

#include "engine/core/Describe.h"
#include "game/robot/AnimationSpeedHandler.h"
#include "game/robot/BlastEffect.h"
#include "game/robot/CarShooting.h"
#include "game/robot/FlightOnDead.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/HomingMissile_Launcher.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "game/robot/PersonSwitchingHandler.h"
#include "game/robot/PlasticBombHit.h"
#include "game/robot/RobToCar.h"
#include "game/robot/RobotTestControls.h"
#include "game/robot/RocketDamage_AreaHandler.h"
#include "game/robot/VehicleDelegates.h"
#include "game/robot/animController.h"

// A new component needs two edits here: its include, because the template works on the complete
// class, and its own line below.
void registerRobotTypes() {
    // The name is written out by hand and not derived from the class, so when a class is renamed
    // in C++ the string can stay, and content that uses it is unaffected.
    engine::registerType<HeroCtrl>("HeroCtrl");
    engine::registerType<HeroControllerExtension>("HeroControllerExtension");
    engine::registerType<animController>("animController");
    engine::registerType<AnimationSpeedHandler>("AnimationSpeedHandler");
    engine::registerType<FlightOnDead>("FlightOnDead");
    engine::registerType<RobToCar>("RobToCar");
    engine::registerType<VehicleDelegates>("VehicleDelegates");
    engine::registerType<PersonSwitchingHandler>("PersonSwitchingHandler");
    engine::registerType<LauncherMechanics_Handler>("LauncherMechanics_Handler");
    engine::registerType<HomingMissile_Launcher>("HomingMissile_Launcher");
    engine::registerType<MiniGun_FireScript_Handler>("MiniGun_FireScript_Handler");
    engine::registerType<CarShooting>("CarShooting");
    engine::registerType<RocketDamage_AreaHandler>("RocketDamage_AreaHandler");
    engine::registerType<PlasticBombHit>("PlasticBombHit");
    engine::registerType<BlastEffect>("BlastEffect");
    // The keyboard test controls are registered under no build condition, just like the components
    // used in play.
    engine::registerType<RobotTestControls>("RobotTestControls");
}
