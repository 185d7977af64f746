#include "game/missions/MissionTypes.h"

#include "engine/core/Describe.h"
#include "game/missions/BattleCenter.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/CheckpointController.h"
#include "game/missions/CutSceneSkipHandler.h"
#include "game/missions/DialogueAnimHandler.h"
#include "game/missions/EdgeClimbTriggerActivate.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/missions/LookAtTargetController.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "game/missions/PickUpHandler.h"
#include "game/missions/SwitchEnginesHandler.h"
#include "game/missions/ThrowCharacterScript.h"

void registerMissionTypes() {
    engine::registerType<FinalSpotHandler>("FinalSpotHandler");
    engine::registerType<PickUpHandler>("PickUpHandler");
    engine::registerType<SwitchEnginesHandler>("SwitchEnginesHandler");
    engine::registerType<CutSceneSkipHandler>("CutSceneSkipHandler");
    engine::registerType<ObjectiveDialogueHandler>("ObjectiveDialogueHandler");
    engine::registerType<DialogueAnimHandler>("DialogueAnimHandler");
    engine::registerType<Checkpoint>("Checkpoint");
    engine::registerType<CheckpointController>("CheckpointController");
    engine::registerType<LookAtTargetController>("LookAtTargetController");
    engine::registerType<ThrowCharacterScript>("ThrowCharacterScript");
    engine::registerType<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    engine::registerType<BattleCenter>("BattleCenter");
}
