#pragma once
// The in-game screen: the robot's and the first-person body's buttons (each raises one event the
// coordinator answers), the health bar, the level timer, the counters, the gun-switch icon, the
// fade to the first-person body, and the gameplay dialogs and loading overlays. It knows nothing
// of the robot: it reads the game state and is told what to show.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

class GpUiManager : public engine::Behaviour {
  public:
    using Object = engine::Ref<engine::GameObject>;

    using KickPressed = engine::Event<GpUiManager>;
    using PunchPressed = engine::Event<GpUiManager>;
    using FlyPressed = engine::Event<GpUiManager>;
    using EquipWeaponPressed = engine::Event<GpUiManager>;
    using RocketFirePressed = engine::Event<GpUiManager>;
    using PickUpPressed = engine::Event<GpUiManager>;
    using JoyStickManager = engine::Event<GpUiManager>;
    using StopFlying = engine::Event<GpUiManager>;
    using LowHealthWarning = engine::Event<GpUiManager>;
    using HealthMaintained = engine::Event<GpUiManager>;
    using RobotDied = engine::Event<GpUiManager>;
    using FirePressed = engine::Event<GpUiManager, bool>;
    using TogglePressed = engine::Event<GpUiManager>;
    using ReloadPressed = engine::Event<GpUiManager, bool>;
    using WalkPressed = engine::Event<GpUiManager, bool>;
    using SprintPressed = engine::Event<GpUiManager, bool>;
    using GrenadePressed = engine::Event<GpUiManager>;
    using SwitchPressed = engine::Event<GpUiManager, int>;
    using HealthPackressed = engine::Event<GpUiManager>;
    using SwitchPlayers = engine::Event<GpUiManager>;
    static inline KickPressed OnKickPressed;
    static inline PunchPressed OnPunchPressed;
    static inline FlyPressed OnFlyPressed;
    static inline EquipWeaponPressed OnEquipWeaponPressed;
    static inline RocketFirePressed OnRocketFirePressed;
    static inline PickUpPressed OnPickUpPressed;
    static inline JoyStickManager DisableJoyStick;
    static inline StopFlying StopRobotFlying;
    static inline LowHealthWarning ShowWarning;
    static inline HealthMaintained CancelWarning;
    static inline RobotDied OnRobotDied;
    static inline FirePressed OnFirePressed;
    static inline TogglePressed OnTogglePressed;
    static inline ReloadPressed OnReloadPressed;
    static inline WalkPressed OnWalkPressed;
    static inline SprintPressed OnSprintPressed;
    static inline GrenadePressed OnGrenadePressed;
    static inline SwitchPressed OnSwitchGunsPressed;
    static inline HealthPackressed OnHealthPackPressed;
    static inline SwitchPlayers OnSwitchPlayers;

    static inline bool fireCheckBool = false;
    static inline float timeToSpawnRocket = 0;
    static inline bool bool_LevelSelectionPanelControl = false;

    static constexpr float kDeadAt = 0.01f;
    static constexpr float kWarnAt = 0.4f;
    static constexpr float kPauseTimeScale = 0.00001f;
    static constexpr int kPausePlacement = 3;
    static constexpr int kEndPlacement = 2;

    // Dialogs and overlays.
    Object LoadingScreen, realLoading, dummyLoading, levelSelection, objectiveDialogue, levelCompleteDialogue,
        levelCompleteDialogue10Dialogue, levelCompleteDia, pauseDialogue, levelFailDialogue,
        tutorialEndDialogue, coinField, coinField2;
    engine::Ref<engine::Text> coinText, coinText2;
    std::vector<Object> reasonsOfLevelFail;
    // Carried figures and the level-1 prop hidden after a pick-up.
    Object mareez, mareezMuhtarma, mareez2, only4Level1Obj;
    Object rocketLauncherButton;
    std::vector<Object> commonControls, shootingControls, rescueControls, fpsControls, AllButtons;
    engine::Ref<engine::Image> healthBarFiller, timerFiller;
    engine::Ref<engine::Text> criminalCount;
    engine::Ref<engine::UiRect> joyStickPosition, joystickBase;
    float timeDecreaseAmount = 0.01f;
    Object GlowImage;
    std::vector<std::string> gunSprites;
    engine::Ref<engine::Image> switchGunButton;
    Object healthPackButton;
    engine::Ref<engine::Text> healthPacksField, bulletsCountTextField;
    engine::Ref<engine::Image> fadeImage;
    float fadeAmount = 0.05f;
    float fadeDelay = 0.02f;
    // Shown while the on-screen controls answer touches; hidden while a gamepad drives the game.
    Object touchOverlay;

    // Private state, described so scripts and tests can read it.
    bool isShootingLevel = false, isRescueLevel = false, isDualLevel = false;
    bool inPickingPosition = false;
    bool isGamePaused = true;
    bool isFlying = false;
    int levelNumber = 0;
    int currentGun = 0;
    int totalGuns = 0;
    int healthPacksLeft = 0;
    bool pausedByBackground = false;

    static void describe(engine::Describe<GpUiManager>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The HUD of the running scene, for the window's background notice; null when none is active.
    static GpUiManager* active() { return active_; }

    // Buttons.
    void KickButtonPressed();
    void PunchButtonPressed();
    void flyButtonPressed();
    void equipWeaponButtonPressed();
    void ToggleButtonPressed();
    void GrenadeButtonPressed();
    void fireButtonPressed(bool check);
    void FireButtonPressed(bool condition);
    void ReloadButtonPressed(bool check);
    void WalkButtonPressed(bool check);
    void SprintButtonPressed(bool check);
    void rocketFireButtonPressed(bool fireCheck);
    void BombFireButtonPressed(bool fireCheck);
    void rocketdelaySpawn(float timeDelay);
    void pickUpButtonPressed();
    void SwitchGunsPressed();
    void HealthPackUsed();

    // Told by the coordinator.
    void SetLevelType(int type);
    void ShowControls(engine::GameObject* dialogueReference);
    void HideControls();
    void ManagePickUp();
    void HasPickedUp();
    void UpdateHealthBar(float healthLeft);
    void UpdateEnemyBar(std::string text);
    void UpdateBulletsCount(std::string text);
    void ShowHealthPackButton(bool on);
    void setRocketLauncherButton(bool check);
    void SetGamePaused(bool paused);
    void SetFlying(bool flying);
    void FadeHandler();
    engine::Routine FadeIn();
    void TimeFillerHandler(int timeFactor);
    void HealthLost();

    // Dialogs.
    void ShowObjectiveDialogue(std::string objectiveText);
    void ShowPauseDialogue();
    void ShowLevelCompleteDialogue();
    void ShowLevelFailDialogue();
    void TutuorialEnd();
    void ShowLoading();
    void EneAbleLoadingScreen();

    // The window went to the background (true) or came back (false): play pauses itself and
    // the pause dialog greets the player on return.
    void OnApplicationPause(bool background);

    // Timer factor by level: 0 for a level without a timer.
    static int timerFactor(int level);

  private:
    void HandleGunSprites();
    void UpdateHealthPackText();
    void stopWarning();
    void endOfLevelControls();
    void showCarriedFigure();
    engine::Routine delayToShowPatient();
    engine::Routine ShowRealLoading();
    engine::Routine ShowReason();
    engine::Routine ShowCoins(bool onComplete);
    engine::Routine CallAd(double delay);
    engine::Routine DelayTOLoadScene_ShowLoading();
    void releaseJoystick();
    void refreshTouchOverlay();

    bool gamepadInUse_ = false;
    static inline GpUiManager* active_ = nullptr;
};
