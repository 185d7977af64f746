#include "game/flow/FlowTypes.h"

#include "engine/core/Describe.h"
#include "game/flow/DailyAwardHandler.h"
#include "game/flow/DataMaster.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSplash.h"
#include "game/flow/InitScriptForInitScene.h"
#include "game/flow/LoadingHandler.h"
#include "game/flow/SoundManager.h"
#include "game/flow/SplashVideo.h"

void registerFlowTypes() {
    engine::registerType<SoundManager>("SoundManager");
    engine::registerType<InitScriptForInitScene>("InitScriptForInitScene");
    engine::registerType<SplashVideo>("SplashVideo");
    engine::registerType<GameSplash>("GameSplash");
    engine::registerType<LoadingHandler>("LoadingHandler");
    engine::registerType<GameManager>("GameManager");
    engine::registerType<DataMaster>("DataMaster");
    engine::registerType<DailyAwardHandler>("DailyAwardHandler");
}
