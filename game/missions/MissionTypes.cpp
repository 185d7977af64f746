/*
 * Binds the mission component classes to string names through engine::registerType, all in one
 * function that keeps no state of its own. The template is instantiated with each class, which is
 * why every mission header is included here, while MissionTypes.h declares just the function and
 * spares its callers those includes.
 */
#include "game/missions/MissionTypes.h"

#include "engine/core/Describe.h"
#include "game/missions/AccidentHandler.h"
#include "game/missions/AmbulanceHandler.h"
#include "game/missions/BattleCenter.h"
#include "game/missions/BeatingAnInnocent.h"
#include "game/missions/BusBlast.h"
#include "game/missions/CarAccident.h"
#include "game/missions/CarTheft.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/CheckpointController.h"
#include "game/missions/CutSceneSkipHandler.h"
#include "game/missions/DialogueAnimHandler.h"
#include "game/missions/DropPerson.h"
#include "game/missions/DrugDealing.h"
#include "game/missions/EdgeClimbTriggerActivate.h"
#include "game/missions/FemaleTeasing.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/missions/HiestHandler.h"
#include "game/missions/LookAtTargetController.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "game/missions/OfficeRobbery.h"
#include "game/missions/PersonHitHandler.h"
#include "game/missions/PickUpHandler.h"
#include "game/missions/RobotBattleHandler.h"
#include "game/missions/RobotInvasion.h"
#include "game/missions/RoofTopFireHandler.h"
#include "game/missions/StreetFight.h"
#include "game/missions/SwitchEnginesHandler.h"
#include "game/missions/ThrowCharacterScript.h"
#include "game/missions/TriosLevelHandler.h"
#include "game/missions/gasBlast.h"
#include "game/missions/petrolPumpBlastHandler.h"

// A new mission component needs two additions: its header above and a line here. The name is a
// plain string that the compiler doesn't compare with the class, so a typo still builds and
// registers the type under the wrong name.
void registerMissionTypes() {
    engine::registerType<FinalSpotHandler>("FinalSpotHandler");
    engine::registerType<PickUpHandler>("PickUpHandler");
    engine::registerType<SwitchEnginesHandler>("SwitchEnginesHandler");
    engine::registerType<CutSceneSkipHandler>("CutSceneSkipHandler");
    engine::registerType<ObjectiveDialogueHandler>("ObjectiveDialogueHandler");
    engine::registerType<DialogueAnimHandler>("DialogueAnimHandler");
    // Checkpoint, CheckpointController and LookAtTargetController work as a set: the controller
    // holds references to the points and to the arrow, and sets the arrow's target as the chain
    // moves on.
    engine::registerType<Checkpoint>("Checkpoint");
    engine::registerType<CheckpointController>("CheckpointController");
    engine::registerType<LookAtTargetController>("LookAtTargetController");
    engine::registerType<ThrowCharacterScript>("ThrowCharacterScript");
    engine::registerType<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    engine::registerType<BattleCenter>("BattleCenter");
    engine::registerType<CarAccident>("CarAccident");
    // The strings repeat the class names letter for letter, including the lower-case first letter
    // here and in gasBlast, and the spelling of HiestHandler.
    engine::registerType<petrolPumpBlastHandler>("petrolPumpBlastHandler");
    engine::registerType<AccidentHandler>("AccidentHandler");
    engine::registerType<AmbulanceHandler>("AmbulanceHandler");
    engine::registerType<BusBlast>("BusBlast");
    // CarTheft, DrugDealing, FemaleTeasing and HiestHandler each have a ShowLevelObjective event
    // typed by their own class, so a listener has to subscribe to each of them separately.
    engine::registerType<CarTheft>("CarTheft");
    engine::registerType<DrugDealing>("DrugDealing");
    engine::registerType<OfficeRobbery>("OfficeRobbery");
    engine::registerType<FemaleTeasing>("FemaleTeasing");
    engine::registerType<gasBlast>("gasBlast");
    engine::registerType<PersonHitHandler>("PersonHitHandler");
    engine::registerType<RoofTopFireHandler>("RoofTopFireHandler");
    engine::registerType<RobotInvasion>("RobotInvasion");
    engine::registerType<BeatingAnInnocent>("BeatingAnInnocent");
    engine::registerType<StreetFight>("StreetFight");
    engine::registerType<HiestHandler>("HiestHandler");
    engine::registerType<TriosLevelHandler>("TriosLevelHandler");
    engine::registerType<RobotBattleHandler>("RobotBattleHandler");
    engine::registerType<DropPerson>("DropPerson");
}
