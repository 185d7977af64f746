/*
 * Registers the start-up flow's components with the engine, each class under a text name.
 */
#include "game/flow/FlowTypes.h"

#include "engine/core/Describe.h"
#include "game/flow/BannerLoaderOnMainMenu.h"
#include "game/flow/ConsentScript.h"
#include "game/flow/CustomAdsManager.h"
#include "game/flow/CustomCrossPromo.h"
#include "game/flow/DailyAwardHandler.h"
#include "game/flow/DataMaster.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSplash.h"
#include "game/flow/InitScriptForInitScene.h"
#include "game/flow/LoadingHandler.h"
#include "game/flow/SoundManager.h"
#include "game/flow/SplashVideo.h"
#include "game/flow/showHIdeBanner.h"

void registerFlowTypes() {
    // The compiler does not tie the string to the class, so renaming a class leaves its registered
    // name as it was, and anything that looks the type up by name depends on this text.
    engine::registerType<SoundManager>("SoundManager");
    engine::registerType<InitScriptForInitScene>("InitScriptForInitScene");
    engine::registerType<SplashVideo>("SplashVideo");
    engine::registerType<GameSplash>("GameSplash");
    engine::registerType<LoadingHandler>("LoadingHandler");
    engine::registerType<GameManager>("GameManager");
    engine::registerType<DataMaster>("DataMaster");
    engine::registerType<DailyAwardHandler>("DailyAwardHandler");
    engine::registerType<CustomCrossPromo>("CustomCrossPromo");
    engine::registerType<CustomAdsManager>("CustomAdsManager");
    engine::registerType<BannerLoaderOnMainMenu>("BannerLoaderOnMainMenu");
    engine::registerType<showHIdeBanner>("showHIdeBanner");
    engine::registerType<ConsentScript>("ConsentScript");
}
