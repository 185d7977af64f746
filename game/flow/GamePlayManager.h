#pragma once
// The hub of a level. While active it listens to the level set-up, the HUD, the dialogs, the
// mission spots and the robot, and answers each by telling the component that must act: the HUD,
// the robot and its weapons, the level set-up. It owns the level's bookkeeping: the objective
// shown once, kills counted against the criminal count, completion in slow motion, the robot's
// death, the low-health warning and the restart; and the robot's modes: flying, standing at a
// picking position, carrying, first person. Each component brings its own subscriptions in its
// own subscribe group below, so a new component is wired in one place.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

class GpUiManager;
class HeroControllerExtension;
class HeroCtrl;
class HomingMissile_Launcher;
class InputControl;
class LauncherMechanics_Handler;
class LevelHandler;
class RobotBattleHandler;
class MiniGun_FireScript_Handler;
class PersonSwitchingHandler;
namespace kits {
class CameraShake;
}

class GamePlayManager : public engine::Behaviour {
  public:
    using Object = engine::Ref<engine::GameObject>;
    using hideAllFlyButtons = engine::Event<GamePlayManager>;
    static inline hideAllFlyButtons hideAllFlyBttonsEvent;  // declared for the vehicle switch; never raised

    static constexpr float kSlowMotion = 0.3f;
    static constexpr double kCompletionDelay = 1.3;
    static constexpr double kDeathSceneTime = 2.0;
    static constexpr double kCounterFirstRefresh = 10.0;
    static constexpr double kWarningBeepTime = 3.0;
    static constexpr int kExtraLevelRobotBattle = 17;
    static constexpr double kMinigunHold = 0.7;
    static constexpr double kPulse = 0.1;
    static constexpr double kDustTime = 0.5;
    static constexpr float kExtraLevelKillHealth = 10;
    static constexpr float kRocketDamage = 200;
    static constexpr int kGunDamageMin = 3, kGunDamageMax = 7;

    Object skipButton;
    bool onceShowCallPanel = false;
    bool showonlyOnceObjectivePanel = false;
    Object myPlayer, myPlayerCam;
    // Found on myPlayer and myPlayerCam when the coordinator wakes.
    engine::Ref<HeroCtrl> playerController;
    engine::Ref<HeroControllerExtension> playerControllerExtension;
    engine::Ref<kits::CameraShake> camObj;
    engine::Ref<MiniGun_FireScript_Handler> miniGunFireHandler, miniGunFireHandler2;
    engine::Ref<LauncherMechanics_Handler> rocketLauncherHandler;
    engine::Ref<PersonSwitchingHandler> personSwitchingHandler;
    engine::Ref<GpUiManager> gpUiManager;
    engine::Ref<LevelHandler> levelHandler;
    engine::Ref<RobotBattleHandler> robotBattleHandler, prisonEscapeHandler;
    engine::Ref<engine::Transform> pickingUpPosition;
    int totalEnemiesToKill = 0;
    int enemiesKilledSoFar = 0;
    int currentLevelType = 0;
    Object robotDeathScene;
    Object playerObj;
    engine::Ref<InputControl> playerInputControl;  // found on playerObj at wake
    Object dustParticles;
    bool isPickingUp = false;

    static void describe(engine::Describe<GamePlayManager>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Level set-up.
    void SetLevelType(int type);
    void SetLevelObjectiveText(std::string text);
    void SetStartPosition(engine::Transform* point);
    void SetPickUpPosition(engine::Transform* point);
    void SetEnemiesToKill(int count);
    // Objective, controls and level end.
    void ShowLevelObjective();
    void ShowAfterCall();
    void ShowControls(engine::GameObject* dialogueReference);
    void LevelCompleteHandler();
    void TutuorialEnd();
    void EnemyKilled();
    void OnRobotDied();
    void ShowWarning();
    void UpdateBulletsCount(std::string text);  // the drawn weapon's count to the HUD's counter
    void CancelWarning();
    void OnHealthPackPressed();
    // The robot's hits on enemies.
    void OnRocketFired(engine::GameObject* enemy, HomingMissile_Launcher* projectile);
    void OnPlasticBombFired(engine::GameObject* enemy, HomingMissile_Launcher* projectile, float amount);
    void OnGunBulletsFired(engine::GameObject* enemy);
    void OnRestartPressed();
    void OnNextPressed();
    // The robot's buttons.
    void OnFlyPressed();
    void RobotFlyingStopped();
    void StopRobotFlying();
    void OnPunchPressed();
    void OnKickPressed();
    void OnPickUpPressed();
    void OnEquipWeaponPressed();
    void OnRocketFirePressed();
    // Press and release of the robot's fire button: the miniguns fire once it is held 0.7 s.
    void OnFireDown();
    void OnFireUp();
    // The robot's reports.
    void ShowWeaponary();
    void HasPickedUpPerson();
    void SwitchPersons();
    void OnLandingEffect();
    void NormalizedHealthLeft(float fraction);
    // An enemy's blow or shot reaching the robot.
    void ConsumePlayerHealth(float damage);
    // Modes.
    void DisableJoyStick();
    void OnPickingPosition();
    void OnExitPickingPosition();
    void OnDropingPosition();
    void OnSwitchEngines();
    void SwitchPlayers();
    // First person: the HUD's buttons become the first-person input, its health goes to the bar.
    void OnFirePressed(bool check);
    void OnTogglePressed();
    void OnReloadPressed(bool check);
    void OnSprintPressed(bool check);
    void OnWalkPressed(bool check);
    void OnGrenadePressed();
    void OnSwitchGunsPressed(int gun);
    void UpdateHealthPoints(float hp);
    void ShowHpButton();

  private:
    void subscribeLevelSetUp();
    void subscribeHud();
    void subscribeDialogs();
    void subscribeMissionSpots();
    void subscribeMissions();
    void subscribeFirstPerson();
    void subscribeRobot();
    void subscribeCombat();
    void damageEnemy(engine::GameObject* enemy, float amount);
    // The battle script that brings the next wave of the extra level in play.
    RobotBattleHandler* waveScript() const;

    void refreshCounter();
    engine::Routine counterRefresh(double wait);
    engine::Routine deathSequence();
    engine::Routine warningBeep();
    engine::Routine minigunHold();
    engine::Routine combatPulse();
    engine::Routine dustOff();
    void setMiniguns(bool firing);
    void refreshFlying();
    void reloadForRestart();

    engine::Subscriptions subs_;
    engine::RoutineHandle beep_{};
    engine::RoutineHandle fireCo{};
};
