/*
 * Connects the parts of a running level: mission scripts, HUD, robot and first-person player raise
 * events, and the handlers here pass them on to whichever part has to act. References to the
 * robot's components are looked up once on waking, and the subscriptions last as long as the
 * component is enabled. The file also holds the level's own state: kill count and target, the
 * one-time objective latches, the pick-up hold and the minigun timer. Handlers check each
 * reference before use, so an object left unset makes its step a no-op.
 */
#include "game/flow/GamePlayManager.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/flow/LevelEndHandler.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SoundManager.h"
#include "game/frontend/TutorialHandler.h"
#include "game/missions/AccidentHandler.h"
#include "game/missions/AmbulanceHandler.h"
#include "game/missions/BeatingAnInnocent.h"
#include "game/missions/BusBlast.h"
#include "game/missions/CarAccident.h"
#include "game/missions/CarTheft.h"
#include "game/missions/CutSceneSkipHandler.h"
#include "game/missions/DropPerson.h"
#include "game/missions/DrugDealing.h"
#include "game/missions/FemaleTeasing.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/missions/HiestHandler.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "game/missions/OfficeRobbery.h"
#include "game/missions/PersonHitHandler.h"
#include "game/missions/PickUpHandler.h"
#include "game/missions/RobotBattleHandler.h"
#include "game/missions/RobotInvasion.h"
#include "game/missions/RoofTopFireHandler.h"
#include "game/missions/StreetFight.h"
#include "game/missions/SwitchEnginesHandler.h"
#include "game/missions/TriosLevelHandler.h"
#include "game/missions/gasBlast.h"
#include "game/missions/petrolPumpBlastHandler.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "game/robot/PersonSwitchingHandler.h"
#include "game/state/GameConstants.h"
#include "game/state/LookSettings.h"
#include "game/ui/GpUiManager.h"
#include "game/ui/PauseHandler.h"
#include "game/weapons/WeaponBehavior.h"
#include "kits/camerashake/CameraShake.h"
#include "kits/hero/HeroCamera.h"

void GamePlayManager::describe(engine::Describe<GamePlayManager>& d) {
    // Described fields can be filled from outside the code under these names, so the latches and
    // the kill counters may begin with values other than their defaults.
    d.field("skipButton", &GamePlayManager::skipButton)
        .field("onceShowCallPanel", &GamePlayManager::onceShowCallPanel)
        .field("showonlyOnceObjectivePanel", &GamePlayManager::showonlyOnceObjectivePanel)
        .field("myPlayer", &GamePlayManager::myPlayer)
        .field("myPlayerCam", &GamePlayManager::myPlayerCam)
        .field("miniGunFireHandler", &GamePlayManager::miniGunFireHandler)
        .field("miniGunFireHandler2", &GamePlayManager::miniGunFireHandler2)
        .field("rocketLauncherHandler", &GamePlayManager::rocketLauncherHandler)
        .field("personSwitchingHandler", &GamePlayManager::personSwitchingHandler)
        .field("gpUiManager", &GamePlayManager::gpUiManager)
        .field("levelHandler", &GamePlayManager::levelHandler)
        .field("robotBattleHandler", &GamePlayManager::robotBattleHandler)
        .field("prisonEscapeHandler", &GamePlayManager::prisonEscapeHandler)
        .field("pickingUpPosition", &GamePlayManager::pickingUpPosition)
        .field("totalEnemiesToKill", &GamePlayManager::totalEnemiesToKill)
        .field("enemiesKilledSoFar", &GamePlayManager::enemiesKilledSoFar)
        .field("currentLevelType", &GamePlayManager::currentLevelType)
        .field("robotDeathScene", &GamePlayManager::robotDeathScene)
        .field("playerObj", &GamePlayManager::playerObj)
        .field("dustParticles", &GamePlayManager::dustParticles)
        .field("isPickingUp", &GamePlayManager::isPickingUp);
    // Methods listed here can be reached by name as well as through the event subscriptions.
    // Several, such as ShowLevelObjective and OnRobotDied, have both routes, so they must cope
    // with being called from either.
    d.op("ShowLevelObjective", &GamePlayManager::ShowLevelObjective)
        .op("ShowAfterCall", &GamePlayManager::ShowAfterCall)
        .op("LevelCompleteHandler", &GamePlayManager::LevelCompleteHandler)
        .op("TutuorialEnd", &GamePlayManager::TutuorialEnd)
        .op("EnemyKilled", &GamePlayManager::EnemyKilled)
        .op("OnRobotDied", &GamePlayManager::OnRobotDied)
        .op("OnRestartPressed", &GamePlayManager::OnRestartPressed)
        .op("OnPickingPosition", &GamePlayManager::OnPickingPosition)
        .op("OnExitPickingPosition", &GamePlayManager::OnExitPickingPosition)
        .op("OnSwitchEngines", &GamePlayManager::OnSwitchEngines)
        .op("SwitchPlayers", &GamePlayManager::SwitchPlayers)
        .op("OnFireDown", &GamePlayManager::OnFireDown)
        .op("OnFireUp", &GamePlayManager::OnFireUp)
        .op("OnDropingPosition", &GamePlayManager::OnDropingPosition)
        .op("ConsumePlayerHealth", &GamePlayManager::ConsumePlayerHealth);
}

void GamePlayManager::awake() {
    // The handlers below work on these cached references and do not search again, so a component
    // added to the robot later would go unnoticed.
    if (auto* robot = myPlayer.get()) {
        playerController = robot->getComponent<HeroCtrl>();
        playerControllerExtension = robot->getComponent<HeroControllerExtension>();
    }
    // The shake sits on the lens under the follow camera, so it adds to the camera's motion.
    if (auto* cam = myPlayerCam.get()) camObj = cam->getComponentInChildren<kits::CameraShake>(true);
    if (auto* cam = myPlayerCam.get() ? myPlayerCam->getComponent<kits::HeroCamera>() : nullptr) {
        // Look settings are copied into the camera here once; this class does not copy them again
        // if they change during the level.
        cam->lookScale = LookSettings::sensitivity();
        cam->invertLook = LookSettings::invert();
    }
    if (auto* o = playerObj.get()) playerInputControl = o->getComponent<InputControl>();
}

// The eight groups differ only in subject. All of them record into subs_, which is why a single
// clear in onDisable undoes them all.
void GamePlayManager::onEnable() {
    subscribeLevelSetUp();
    subscribeHud();
    subscribeDialogs();
    subscribeMissionSpots();
    subscribeFirstPerson();
    subscribeRobot();
    subscribeMissions();
    subscribeCombat();
}

void GamePlayManager::onDisable() {
    // The events are static and outlive this object, so a subscription left behind could call into
    // a manager that is disabled or already destroyed.
    subs_.clear();
}

void GamePlayManager::subscribeLevelSetUp() {
    subs_.add(LevelHandler::SetLevelType, this, &GamePlayManager::SetLevelType);
    subs_.add(LevelHandler::SetLevelObjectiveText, this, &GamePlayManager::SetLevelObjectiveText);
    subs_.add(LevelHandler::SetStartPosition, this, &GamePlayManager::SetStartPosition);
    // TriosLevelHandler raises a pick-up position too, subscribed further down; both end in the
    // same handler and the latest point replaces the earlier one.
    subs_.add(LevelHandler::SetPickUpPosition, this, &GamePlayManager::SetPickUpPosition);
    subs_.add(LevelHandler::SetEnemiesToKill, this, &GamePlayManager::SetEnemiesToKill);
    subs_.add(LevelHandler::ShowWeaponary, this, &GamePlayManager::ShowWeaponary);
}

void GamePlayManager::subscribeHud() {
    subs_.add(WeaponBehavior::UpdateBulletsCount, this, &GamePlayManager::UpdateBulletsCount);
    subs_.add(GpUiManager::OnRobotDied, this, &GamePlayManager::OnRobotDied);
    subs_.add(GpUiManager::ShowWarning, this, &GamePlayManager::ShowWarning);
    subs_.add(GpUiManager::CancelWarning, this, &GamePlayManager::CancelWarning);
    subs_.add(GpUiManager::OnHealthPackPressed, this, &GamePlayManager::OnHealthPackPressed);
    subs_.add(GpUiManager::DisableJoyStick, this, &GamePlayManager::DisableJoyStick);
    subs_.add(GpUiManager::OnSwitchPlayers, this, &GamePlayManager::SwitchPlayers);
    subs_.add(GpUiManager::OnFlyPressed, this, &GamePlayManager::OnFlyPressed);
    subs_.add(GpUiManager::StopRobotFlying, this, &GamePlayManager::StopRobotFlying);
    subs_.add(GpUiManager::OnPunchPressed, this, &GamePlayManager::OnPunchPressed);
    subs_.add(GpUiManager::OnKickPressed, this, &GamePlayManager::OnKickPressed);
    subs_.add(GpUiManager::OnPickUpPressed, this, &GamePlayManager::OnPickUpPressed);
    subs_.add(GpUiManager::OnEquipWeaponPressed, this, &GamePlayManager::OnEquipWeaponPressed);
    subs_.add(GpUiManager::OnRocketFirePressed, this, &GamePlayManager::OnRocketFirePressed);
}

void GamePlayManager::subscribeDialogs() {
    subs_.add(ObjectiveDialogueHandler::ShowControls, this, &GamePlayManager::ShowControls);
    // The pause dialog and the objective dialog share one handler, which hands the HUD the dialog
    // object it was given.
    subs_.add(PauseHandler::ShowGameControls, this, &GamePlayManager::ShowControls);
    subs_.add(PauseHandler::OnRestartPressed, this, &GamePlayManager::OnRestartPressed);
    subs_.add(LevelEndHandler::OnRestartPressed, this, &GamePlayManager::OnRestartPressed);
    subs_.add(LevelEndHandler::OnNextPressed, this, &GamePlayManager::OnNextPressed);
}

void GamePlayManager::subscribeMissionSpots() {
    subs_.add(CutSceneSkipHandler::ShowLevelObjectiveSkipButtonPressed, this,
              &GamePlayManager::ShowLevelObjective);
    subs_.add(FinalSpotHandler::LevelCompleteHandler, this, &GamePlayManager::LevelCompleteHandler);
    subs_.add(TutorialHandler::DisableJoyStick, this, &GamePlayManager::DisableJoyStick);
    subs_.add(TutorialHandler::LevelCompleteHandler, this, &GamePlayManager::TutuorialEnd);
    subs_.add(PickUpHandler::OnPickingPosition, this, &GamePlayManager::OnPickingPosition);
    subs_.add(SwitchEnginesHandler::OnSwitchEngines, this, &GamePlayManager::OnSwitchEngines);
}

// Every mission script's own ShowLevelObjective event leads to the same handler, so a new script
// needs a line here before its intro can open the objective. The last four subscriptions serve
// dropping, picking up and enemy counts instead.
void GamePlayManager::subscribeMissions() {
    subs_.add(CarAccident::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(petrolPumpBlastHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(AccidentHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(AmbulanceHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(BusBlast::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(CarTheft::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(DrugDealing::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(OfficeRobbery::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(FemaleTeasing::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(gasBlast::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(PersonHitHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(RoofTopFireHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(RobotInvasion::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(BeatingAnInnocent::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(StreetFight::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(HiestHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(TriosLevelHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(RobotBattleHandler::ShowLevelObjective, this, &GamePlayManager::ShowLevelObjective);
    subs_.add(DropPerson::OnDropingPosition, this, &GamePlayManager::OnDropingPosition);
    subs_.add(TriosLevelHandler::OnExitPickingPosition, this, &GamePlayManager::OnExitPickingPosition);
    subs_.add(TriosLevelHandler::SetPickUpPosition, this, &GamePlayManager::SetPickUpPosition);
    // Wave scripts announce a new target in the middle of a level through this event, while
    // LevelHandler's event of the same name gives the first one.
    subs_.add(RobotBattleHandler::SetEnemiesToKill, this, &GamePlayManager::SetEnemiesToKill);
}

void GamePlayManager::subscribeFirstPerson() {
    subs_.add(GpUiManager::OnFirePressed, this, &GamePlayManager::OnFirePressed);
    subs_.add(GpUiManager::OnTogglePressed, this, &GamePlayManager::OnTogglePressed);
    subs_.add(GpUiManager::OnReloadPressed, this, &GamePlayManager::OnReloadPressed);
    subs_.add(GpUiManager::OnSprintPressed, this, &GamePlayManager::OnSprintPressed);
    subs_.add(GpUiManager::OnWalkPressed, this, &GamePlayManager::OnWalkPressed);
    subs_.add(GpUiManager::OnGrenadePressed, this, &GamePlayManager::OnGrenadePressed);
    subs_.add(GpUiManager::OnSwitchGunsPressed, this, &GamePlayManager::OnSwitchGunsPressed);
    subs_.add(FPSPlayer::UpdateHealthPoints, this, &GamePlayManager::UpdateHealthPoints);
    subs_.add(FPSPlayer::ShowHpButton, this, &GamePlayManager::ShowHpButton);
}

void GamePlayManager::subscribeRobot() {
    subs_.add(HeroCtrl::RobotFlyingStopped, this, &GamePlayManager::RobotFlyingStopped);
    subs_.add(HeroControllerExtension::HasPickedUpPerson, this, &GamePlayManager::HasPickedUpPerson);
    subs_.add(HeroControllerExtension::SwitchPersons, this, &GamePlayManager::SwitchPersons);
    subs_.add(HeroControllerExtension::OnLandingEffect, this, &GamePlayManager::OnLandingEffect);
    subs_.add(HeroControllerExtension::NormalizedHealthLeft, this, &GamePlayManager::NormalizedHealthLeft);
}

void GamePlayManager::start() {
    // The counter is written once after a short wait, so the HUD shows a value even if no enemy
    // count is announced in the meantime.
    startRoutine(counterRefresh(kCounterFirstRefresh));
    // OnNextPressed sets this flag just before reloading the scene. It is cleared here, so
    // whatever acts on it has to read it before this start runs.
    GpUiManager::bool_LevelSelectionPanelControl = false;
}

void GamePlayManager::update() {
    // Held on the picking position until the pick-up has finished.
    if (!isPickingUp) return;
    // Position and rotation are written again each frame, which overrides any movement the robot
    // makes meanwhile. Without a pick-up point the robot stays free, although isPickingUp is still
    // set.
    auto* robot = myPlayer.get();
    auto* at = pickingUpPosition.get();
    if (robot && at) robot->transform().setPositionAndRotation(at->position(), at->rotation());
}

// ---- level set-up ----

void GamePlayManager::SetLevelType(int type) {
    currentLevelType = type;
    if (auto* hud = gpUiManager.get()) hud->SetLevelType(type);
}

void GamePlayManager::SetLevelObjectiveText(std::string text) {
    if (auto* hud = gpUiManager.get()) hud->ShowObjectiveDialogue(std::move(text));
}

void GamePlayManager::SetStartPosition(engine::Transform* point) {
    auto* robot = myPlayer.get();
    if (!robot || !point) return;
    robot->transform().setPositionAndRotation(point->position(), point->rotation());
    // The level opens looking over the robot's shoulder the way it faces.
    if (auto* cam = myPlayerCam.get() ? myPlayerCam->getComponent<kits::HeroCamera>() : nullptr) {
        // The yaw is set before the snap so that the camera jumps straight to the view behind the
        // new heading. For a start point turned by 90 degrees the camera opens at yaw 90.
        cam->yaw = robot->transform().eulerAngles().y;
        cam->snap();
    }
}

void GamePlayManager::SetPickUpPosition(engine::Transform* point) {
    pickingUpPosition = point;
}

void GamePlayManager::SetEnemiesToKill(int count) {
    totalEnemiesToKill = count;
    // The kill count is left as it is, so a target of 8 announced after 3 kills shows "3/8". A
    // wave that should begin at zero needs the count reset first, as EnemyKilled does.
    refreshCounter();
}

void GamePlayManager::refreshCounter() {
    if (auto* hud = gpUiManager.get())
        hud->UpdateEnemyBar(std::to_string(enemiesKilledSoFar) + "/" + std::to_string(totalEnemiesToKill));
}

engine::Routine GamePlayManager::counterRefresh(double wait) {
    co_await engine::wait(wait);
    refreshCounter();
}

// ---- objective, controls, level end ----

void GamePlayManager::ShowLevelObjective() {
    engine::log("em here");
    // Two separate latches are at work: this one hides the skip button once, and the one in
    // ShowAfterCall lets the objective open once. A cutscene that ends by itself after being
    // skipped therefore changes nothing the second time.
    if (!onceShowCallPanel) {
        onceShowCallPanel = true;
        if (auto* skip = skipButton.get()) skip->setActive(false);
    }
    ShowAfterCall();
}

void GamePlayManager::ShowAfterCall() {
    if (showonlyOnceObjectivePanel) return;
    showonlyOnceObjectivePanel = true;
    // LevelHandler is asked for the objective rather than the HUD, because it owns the text and
    // hands it over through the SetLevelObjectiveText event.
    if (auto* lh = levelHandler.get()) lh->SetObjectiveText();
}

void GamePlayManager::ShowControls(engine::GameObject* dialogueReference) {
    if (auto* hud = gpUiManager.get()) hud->ShowControls(dialogueReference);
}

void GamePlayManager::LevelCompleteHandler() {
    // EnemyKilled slows time before it schedules this call, so normal speed has to come back
    // before the dialog opens. Levels that end at a final spot arrive here directly, and for them
    // the line is harmless.
    engine::Time::setTimeScale(1);
    if (auto* hud = gpUiManager.get()) hud->ShowLevelCompleteDialogue();
}

void GamePlayManager::TutuorialEnd() {
    if (auto* hud = gpUiManager.get()) hud->TutuorialEnd();
}

void GamePlayManager::EnemyKilled() {
    enemiesKilledSoFar += 1;
    // Levels numbered above TotalLevels have no completion here: a finished wave leads to the next
    // one, and each kill gives the robot some health back.
    if (GameConstants::currentLevel > GameConstants::TotalLevels) {
        // Endless waves: the battle script brings the next wave and announces its count.
        if (auto* ext = playerControllerExtension.get()) ext->AddHealth(kExtraLevelKillHealth);
        if (enemiesKilledSoFar == totalEnemiesToKill) {
            // The reset has to come before ManageEnemies. If the script announces its new count
            // during that call, SetEnemiesToKill prints it at once, and a wave of 6 following one
            // of 4 would read "4/6" instead of "0/6".
            enemiesKilledSoFar = 0;
            if (auto* b = waveScript()) b->ManageEnemies();
        }
        return;
    }
    refreshCounter();
    // With a target of 5, the fourth kill only updates the text to "4/5", and the fifth shows
    // "5/5", slows time and schedules the completion. Testing for equality means that a sixth kill
    // during the delay does not schedule it again.
    if (enemiesKilledSoFar == totalEnemiesToKill && totalEnemiesToKill > 0) {
        engine::Time::setTimeScale(kSlowMotion);
        invoke(&GamePlayManager::LevelCompleteHandler, kCompletionDelay);
    }
}

// Chooses the script for the next wave in order of preference: the shared battle script on its own
// level, then a script found under the level's record, then the prison-escape script. The record
// is the child of levelHandler at index currentLevel, so the order of those children matters. The
// result may be null, and the caller checks for that.
RobotBattleHandler* GamePlayManager::waveScript() const {
    if (GameConstants::currentLevel == kExtraLevelRobotBattle) return robotBattleHandler.get();
    // A mission level among the extra ones carries its own wave script in its record; the
    // prison-escape script serves the rest.
    if (auto* lh = levelHandler.get())
        if (auto* record = lh->transform().child(GameConstants::currentLevel))
            if (auto* own = record->gameObject().getComponentInChildren<RobotBattleHandler>()) return own;
    return prisonEscapeHandler.get();
}

void GamePlayManager::OnRobotDied() {
    auto* robot = myPlayer.get();
    auto* scene = robotDeathScene.get();
    // In first-person play the robot is already switched off, so the death scene stays where it
    // was placed and only gets activated. Otherwise it takes over the robot's position and
    // rotation before the robot disappears.
    if (!GameConstants::isFps && robot) {
        if (scene)
            scene->transform().setPositionAndRotation(robot->transform().position(),
                                                      robot->transform().rotation());
        // Routines still running on the robot are stopped before it is switched off, so that no
        // half-finished move or timer acts on a dead robot.
        if (auto* ctrl = playerController.get()) ctrl->stopAllRoutines();
        if (auto* ext = playerControllerExtension.get()) ext->stopAllRoutines();
        robot->setActive(false);
    }
    if (scene) scene->setActive(true);
    // The sequence runs on this manager and not on the robot, so stopping the robot's routines
    // above does not cut off the fail dialog.
    startRoutine(deathSequence());
}

engine::Routine GamePlayManager::deathSequence() {
    if (auto* s = SoundManager::instance) {
        s->PlaySparkSound(true);
        s->PlaySparkSound(false);
        s->PlayRobotOffSound(false);
    }
    co_await engine::wait(kDeathSceneTime);
    if (auto* hud = gpUiManager.get()) hud->ShowLevelFailDialogue();
}

void GamePlayManager::ShowWarning() {
    // Repeated warnings are ignored while the flag is set, which keeps to one beep timer. The flag
    // stays set after the beep has run out, so a new warning sounds only after CancelWarning.
    if (GameConstants::isShowingWarning) return;
    GameConstants::isShowingWarning = true;
    if (auto* s = SoundManager::instance) s->PlayWarningBeepSound(true);
    beep_ = startRoutine(warningBeep());
}

engine::Routine GamePlayManager::warningBeep() {
    co_await engine::wait(kWarningBeepTime);
    if (auto* s = SoundManager::instance) s->PlayWarningBeepSound(false);
}

void GamePlayManager::CancelWarning() {
    GameConstants::isShowingWarning = false;
    if (auto* s = SoundManager::instance) s->PlayWarningBeepSound(false);
}

void GamePlayManager::OnHealthPackPressed() {}

void GamePlayManager::reloadForRestart() {
    // The loading screen goes up before the load is requested, so it covers the change of scene.
    // Restart and next share this path and differ only in the static flag they set first, which
    // survives the reload.
    if (auto* hud = gpUiManager.get()) hud->ShowLoading();
    engine::SceneManager::load("GamePlay");
}

void GamePlayManager::OnRestartPressed() {
    LevelHandler::retryClicked = true;
    reloadForRestart();
}

void GamePlayManager::OnNextPressed() {
    GpUiManager::bool_LevelSelectionPanelControl = true;
    reloadForRestart();
}

// ---- modes ----

void GamePlayManager::DisableJoyStick() {
    engine::log("DisableJoyStick");
    if (auto* ctrl = playerController.get()) ctrl->h = ctrl->v = 0;
}

void GamePlayManager::OnPickingPosition() {
    auto* hud = gpUiManager.get();
    if (hud) hud->HideControls();
    // The level type changes while the controls are hidden, and they are shown again afterwards,
    // so the HUD lays them out for type 2. OnExitPickingPosition follows the same three steps with
    // type 3.
    SetLevelType(2);
    if (hud) hud->ShowControls(nullptr);
    isPickingUp = true;
    if (hud) hud->ManagePickUp();
    // Calling update directly puts the robot on the spot at once; otherwise it would stay where it
    // was until the next frame.
    update();
    refreshFlying();
}

void GamePlayManager::OnExitPickingPosition() {
    auto* hud = gpUiManager.get();
    if (hud) hud->HideControls();
    SetLevelType(3);
    if (hud) hud->ShowControls(nullptr);
    // The carried figure is hidden and the robot goes back to its normal mode, which ends the
    // carrying whether the person was dropped or the mission moved on.
    if (auto* people = personSwitchingHandler.get()) people->HidePersonInHand();
    if (auto* ctrl = playerController.get()) ctrl->GotoNormalMode();
}

void GamePlayManager::OnDropingPosition() {
    OnExitPickingPosition();
}

void GamePlayManager::OnSwitchEngines() {
    if (auto* hud = gpUiManager.get()) hud->FadeHandler();
}

void GamePlayManager::SwitchPlayers() {
    auto* robot = myPlayer.get();
    if (robot) robot->setActive(false);
    if (auto* o = myPlayerCam.get()) o->setActive(false);
    if (auto* o = playerObj.get()) {
        // The person steps out where the robot stood, facing the same way.
        if (robot) {
            // The offset of 1.5 runs along the robot's own right side, so the person does not
            // appear inside it. A robot at (10, 0, 4) whose right is the x axis gives (11.5, 0,
            // 4).
            engine::Vec3 at = robot->transform().position() + robot->transform().right() * 1.5f;
            float yaw = robot->transform().eulerAngles().y;
            // Only the yaw is taken over, so a robot leaning in flight does not leave the person
            // tilted.
            o->transform().setPositionAndRotation(at, engine::Quat::euler({0, yaw, 0}));
        }
        // The person is switched on after being placed, so the first active frame is already at
        // the right spot.
        o->setActive(true);
    }
    // From here on OnRobotDied treats a death as the person's and leaves the robot alone.
    // GameManager sets the flag back when a level opens.
    GameConstants::isFps = true;
    if (auto* hud = gpUiManager.get()) hud->ShowControls(myPlayer.get());
}

// ---- first person ----

void GamePlayManager::OnFirePressed(bool check) {
    if (auto* in = playerInputControl.get()) in->FirePressed(check);
}

void GamePlayManager::OnTogglePressed() {
    if (auto* in = playerInputControl.get()) in->TogglePressed();
}

void GamePlayManager::OnReloadPressed(bool check) {
    if (auto* in = playerInputControl.get()) in->ReloadPressed(check);
}

void GamePlayManager::OnSprintPressed(bool check) {
    // Sprinting also walks forward.
    if (auto* in = playerInputControl.get()) {
        in->SprintButtonPressed(check);
        in->ForwardButtonPressed(check);
    }
}

void GamePlayManager::OnWalkPressed(bool check) {
    if (auto* in = playerInputControl.get()) in->ForwardButtonPressed(check);
}

void GamePlayManager::OnGrenadePressed() {
    if (auto* in = playerInputControl.get()) in->GrendadePressed();
}

void GamePlayManager::OnSwitchGunsPressed(int gun) {
    if (auto* in = playerInputControl.get()) in->SwitchGunsPressed(gun);
}

void GamePlayManager::UpdateHealthPoints(float hp) {
    if (auto* hud = gpUiManager.get()) hud->UpdateHealthBar(hp);
}

void GamePlayManager::ShowHpButton() {
    if (auto* hud = gpUiManager.get()) hud->ShowHealthPackButton(true);
}

// ---- the robot's buttons and reports ----

void GamePlayManager::refreshFlying() {
    auto* hud = gpUiManager.get();
    auto* ctrl = playerController.get();
    if (hud && ctrl) hud->SetFlying(ctrl->PlayerState());
}

void GamePlayManager::OnFlyPressed() {
    auto* ctrl = playerController.get();
    if (!ctrl) return;
    if (ctrl->PlayerState())
        ctrl->StopFlying();
    else
        ctrl->StartFlying();
    refreshFlying();
}

void GamePlayManager::RobotFlyingStopped() {
    refreshFlying();
}

// Unlike OnFlyPressed, this leaves the HUD alone; its flying state is refreshed when the robot
// raises RobotFlyingStopped.
void GamePlayManager::StopRobotFlying() {
    if (auto* ctrl = playerController.get()) ctrl->StopFlying();
}

void GamePlayManager::OnPunchPressed() {
    if (auto* ctrl = playerController.get()) ctrl->DoPunch();
}

void GamePlayManager::OnKickPressed() {
    if (auto* ctrl = playerController.get()) ctrl->DoKick();
}

void GamePlayManager::OnPickUpPressed() {
    if (auto* ctrl = playerController.get()) ctrl->PickUpPerson();
}

void GamePlayManager::OnEquipWeaponPressed() {
    auto* ctrl = playerController.get();
    if (!ctrl) return;
    // The press is a short pulse: the flag flips now and combatPulse flips it back after kPulse
    // seconds. Starting from false, two quick presses give true, false, true, false, so
    // overlapping pulses still end where they began.
    ctrl->doCombat = !ctrl->doCombat;
    startRoutine(combatPulse());
}

engine::Routine GamePlayManager::combatPulse() {
    co_await engine::wait(kPulse);
    if (auto* ctrl = playerController.get()) ctrl->doCombat = !ctrl->doCombat;
}

void GamePlayManager::OnRocketFirePressed() {
    if (auto* launcher = rocketLauncherHandler.get()) launcher->rocketLauncher_Clicked();
}

void GamePlayManager::OnFireDown() {
    // A second press without a release (two fingers, a key and a pad) restarts the wait rather
    // than leaving a sequence nobody can stop.
    stopRoutine(fireCo);
    fireCo = startRoutine(minigunHold());
}

void GamePlayManager::OnFireUp() {
    // Stopping the routine covers a release before kMinigunHold has passed, in which case the guns
    // never start. Switching them off afterwards covers a release while they are firing.
    stopRoutine(fireCo);
    fireCo = {};
    setMiniguns(false);
}

engine::Routine GamePlayManager::minigunHold() {
    co_await engine::wait(kMinigunHold);
    setMiniguns(true);
}

void GamePlayManager::setMiniguns(bool firing) {
    // Both guns get the same state, and one that is not set is skipped without holding back the
    // other.
    for (auto* gun : {miniGunFireHandler.get(), miniGunFireHandler2.get()})
        if (gun) gun->fireButton_State(firing);
}

void GamePlayManager::ShowWeaponary() {
    if (auto* ext = playerControllerExtension.get()) ext->ShowWeaponary();
}

void GamePlayManager::HasPickedUpPerson() {
    // Ends the hold in update, so the robot can move again from the next frame.
    isPickingUp = false;
    if (auto* hud = gpUiManager.get()) hud->HasPickedUp();
}

void GamePlayManager::SwitchPersons() {
    if (auto* people = personSwitchingHandler.get()) people->SwitchPersons();
}

void GamePlayManager::OnLandingEffect() {
    if (auto* dust = dustParticles.get()) {
        // One cloud serves every landing: it rises where the robot touched down.
        if (auto* robot = myPlayer.get()) dust->transform().setPosition(robot->transform().position());
        dust->setActive(true);
    }
    if (auto* shake = camObj.get()) shake->DoShake();
    // The timer runs on this manager, so the dust is cleared even if the robot is switched off in
    // the meantime.
    startRoutine(dustOff());
}

engine::Routine GamePlayManager::dustOff() {
    co_await engine::wait(kDustTime);
    if (auto* dust = dustParticles.get()) dust->setActive(false);
}

void GamePlayManager::NormalizedHealthLeft(float fraction) {
    // The robot's health and the first-person player's health share one bar; UpdateHealthPoints
    // writes to it as well, and the last report wins.
    if (auto* hud = gpUiManager.get()) hud->UpdateHealthBar(fraction);
}

void GamePlayManager::ConsumePlayerHealth(float damage) {
    // Damage goes to the robot's extension and not to the HUD; the bar follows when the extension
    // reports through NormalizedHealthLeft.
    if (auto* ext = playerControllerExtension.get()) ext->ApplyDamage(damage);
}

void GamePlayManager::UpdateBulletsCount(std::string text) {
    if (auto* hud = gpUiManager.get()) hud->UpdateBulletsCount(std::move(text));
}
