#pragma once
// The one place the first-person side reads its inputs: the HUD's buttons (through the
// coordinator's calls below), the on-screen stick and the named stick and mouse axes. Every other
// first-person component reads the public flags and values, refreshed on each physics step; it
// also hands the movement on to the walker and the selections to the weapon switcher.
//
// Many flags exist only for the weapon's and the kit's sake and are never set here; they stay
// false (or 0) unless a test or a later input sets them.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace kits {
class FpsWalker;
class PlayerWeapons;
class VirtualJoystick;
}  // namespace kits
class FPSPlayer;

class InputControl : public engine::Behaviour {
  public:
    static constexpr double kPulseTime = 0.1;
    static constexpr float kStickSide = 0.2f;     // stick displacement that counts as left or right
    static constexpr float kStickForward = 0.3f;  // ... as forward or back

    bool fireHold = false;
    bool reloadPress = false;
    bool zoomHold = false;
    bool grenadeHold = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false;
    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    bool sprintHold = false;
    float moveXButton = 0, moveYButton = 0;
    float deadzone = 0.25f;
    float moveX = 0, moveY = 0;
    float lookX = 0, lookY = 0;
    engine::Ref<kits::VirtualJoystick> joystickValue;

    // Read by the weapon and the kit; never set here.
    bool firePress = false, fireModePress = false, jumpHold = false, jumpPress = false, crouchHold = false,
         proneHold = false, zoomPress = false, leanLeftHold = false, leanRightHold = false, useHold = false,
         usePress = false, usePressUp = false, toggleCameraHold = false, toggleCameraDown = false,
         deadzonePress = false, meleePress = false, flashlightPress = false, holsterPress = false,
         dropPress = false, bulletTimePress = false, moveHold = false, movePress = false, throwHold = false,
         helpPress = false, menuPress = false, pausePress = false, selectNextPress = false,
         selectPrevPress = false, selectGrenPress = false, xboxDpadUpPress = false;
    float mouseWheel = 0;

    static void describe(engine::Describe<InputControl>& d);
    void awake() override;
    void fixedUpdate() override;

    void FirePressed(bool check) { fireHold = check; }
    void ReloadPressed(bool check) { reloadPress = check; }
    void TogglePressed() { zoomHold = !zoomHold; }
    void SprintButtonPressed(bool check) { sprintHold = check; }
    void ForwardButtonPressed(bool check) { forwardHold = check; }
    void LeftButtonPressed(bool check) { leftHold = check; }
    void RightButtonPressed(bool check) { rightHold = check; }
    void BackButtonPressed(bool check) { backHold = check; }
    void GrendadePressed();
    void SwitchGunsPressed(int gunNumber);
    // v × |v| × smooth frame time × 60: gentle near the centre, full speed at the rim.
    float AccelerateInput(float v) const;

    // The stick axes with the radial dead zone taken out and the rest stretched back to 0 .. 1.
    static engine::Vec2 applyDeadzone(engine::Vec2 v, float deadzone);

  private:
    void readStick();
    void feedKit();
    void clearGrenade();
    void clearSelections();

    engine::Vec2 moveInput{}, lookInput{};
    engine::Ref<FPSPlayer> player_;
    engine::Ref<kits::FpsWalker> walker_;
    engine::Ref<kits::PlayerWeapons> weapons_;
};
