/*
 * Hands the engine its component types and script actions in one straight run of calls: the
 * sandbox components, the game's flow components set in among the engine modules' own batches, the
 * joystick kit, and last the script actions. A class registered singly gets its name as a string
 * beside the template argument, so renaming the class leaves the registered name as it was.
 * Nothing is returned or checked here.
 */
#include "app/GameTypes.h"

#include "app/ScriptActions.h"
#include "app/sandbox/SandboxCounter.h"
#include "app/sandbox/SandboxLifecycle.h"
#include "app/sandbox/SandboxListener.h"
#include "app/sandbox/SandboxPinger.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Describe.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/media/MoviePlayer.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/DailyAwardHandler.h"
#include "game/flow/DataMaster.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSplash.h"
#include "game/flow/InitScriptForInitScene.h"
#include "game/flow/LoadingHandler.h"
#include "game/flow/SoundManager.h"
#include "game/flow/SplashVideo.h"
#include "kits/joystick/VirtualJoystick.h"

void registerGameTypes() {
    engine::registerType<SandboxCounter>("SandboxCounter");
    engine::registerType<SandboxLifecycle>("SandboxLifecycle");
    engine::registerType<SandboxPinger>("SandboxPinger");
    engine::registerType<SandboxListener>("SandboxListener");
    engine::registerAudioTypes();
    engine::registerType<SoundManager>("SoundManager");
    engine::registerType<InitScriptForInitScene>("InitScriptForInitScene");
    engine::registerType<SplashVideo>("SplashVideo");
    engine::registerType<GameSplash>("GameSplash");
    engine::registerType<LoadingHandler>("LoadingHandler");
    engine::registerType<GameManager>("GameManager");
    engine::registerType<DataMaster>("DataMaster");
    engine::registerType<DailyAwardHandler>("DailyAwardHandler");
    engine::registerPhysicsTypes();
    engine::registerRenderTypes();
    engine::registerAnimTypes();
    engine::registerAnimRenderTypes();
    // MoviePlayer goes in by class and name, where the other engine modules use a batch function.
    engine::registerType<engine::MoviePlayer>("MoviePlayer");
    engine::registerInputTypes();
    engine::registerUiTypes();
    kits::registerJoystickTypes();
    engine::registerCoreScriptActions();
    // These go in through ScriptPlayer's static addAction, so no player has to exist yet.
    registerAppScriptActions();
}
