/*
 * Merges button flags, the on-screen stick and the named axes into one set of move and look values
 * on each physics step, then pushes them to the walker and the weapon switcher. Buttons set flags
 * between steps; fixedUpdate() reads the stick over them, derives moveX, moveY, lookX and lookY,
 * and calls feedKit() last so that the kit gets this step's values. Grenade and weapon choices are
 * pulses: a call raises the flag and a delayed call lowers it.
 */
#include "game/firstperson/InputControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/state/GameConstants.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "kits/joystick/VirtualJoystick.h"

void InputControl::describe(engine::Describe<InputControl>& d) {
    d.field("fireHold", &InputControl::fireHold)
        .field("reloadPress", &InputControl::reloadPress)
        .field("zoomHold", &InputControl::zoomHold)
        .field("grenadeHold", &InputControl::grenadeHold)
        .field("selectWeap1Press", &InputControl::selectWeap1Press)
        .field("selectWeap2Press", &InputControl::selectWeap2Press)
        .field("selectWeap3Press", &InputControl::selectWeap3Press)
        .field("leftHold", &InputControl::leftHold)
        .field("rightHold", &InputControl::rightHold)
        .field("forwardHold", &InputControl::forwardHold)
        .field("backHold", &InputControl::backHold)
        .field("sprintHold", &InputControl::sprintHold)
        .field("moveXButton", &InputControl::moveXButton)
        .field("moveYButton", &InputControl::moveYButton)
        .field("deadzone", &InputControl::deadzone)
        .field("moveX", &InputControl::moveX)
        .field("moveY", &InputControl::moveY)
        .field("lookX", &InputControl::lookX)
        .field("lookY", &InputControl::lookY)
        .field("joystickValue", &InputControl::joystickValue)
        .field("useHold", &InputControl::useHold)
        .field("jumpHold", &InputControl::jumpHold)
        .field("crouchHold", &InputControl::crouchHold)
        .field("bulletTimePress", &InputControl::bulletTimePress)
        .op("FirePressed", &InputControl::FirePressed)
        .op("ReloadPressed", &InputControl::ReloadPressed)
        .op("TogglePressed", &InputControl::TogglePressed)
        .op("SprintButtonPressed", &InputControl::SprintButtonPressed)
        .op("ForwardButtonPressed", &InputControl::ForwardButtonPressed)
        .op("LeftButtonPressed", &InputControl::LeftButtonPressed)
        .op("RightButtonPressed", &InputControl::RightButtonPressed)
        .op("BackButtonPressed", &InputControl::BackButtonPressed)
        .op("GrendadePressed", &InputControl::GrendadePressed)
        .op("SwitchGunsPressed", &InputControl::SwitchGunsPressed);
}

void InputControl::awake() {
    // The three parts are looked up on this same object. Without an FPSPlayer, fixedUpdate() does
    // nothing; a missing walker or weapon switcher is just skipped.
    player_ = getComponent<FPSPlayer>();
    walker_ = getComponent<kits::FpsWalker>();
    weapons_ = getComponent<kits::PlayerWeapons>();
}

// The flag has to stay up until a physics step has carried it to the weapon switcher, so it is
// lowered after a delay and not at once.
void InputControl::GrendadePressed() {
    grenadeHold = true;
    invoke(&InputControl::clearGrenade, kPulseTime);
}

// Gun numbers count from 0. Any other number raises no flag, though the delayed clearing is still
// scheduled.
void InputControl::SwitchGunsPressed(int gunNumber) {
    if (gunNumber == 0)
        selectWeap1Press = true;
    else if (gunNumber == 1)
        selectWeap2Press = true;
    else if (gunNumber == 2)
        selectWeap3Press = true;
    invoke(&InputControl::clearSelections, kPulseTime);
}

void InputControl::clearGrenade() {
    grenadeHold = false;
}

// Lowers all three flags together, so it need not know which gun was chosen.
void InputControl::clearSelections() {
    selectWeap1Press = selectWeap2Press = selectWeap3Press = false;
}

// Multiplying by the absolute value squares the size but keeps the sign: at a smooth frame time of
// 1/60 s, 0.5 gives 0.25 and -0.5 gives -0.25.
float InputControl::AccelerateInput(float v) const {
    return v * std::fabs(v) * engine::Time::smoothDeltaTime() * 60;
}

// Scales the whole vector by one factor, so the direction is kept. With a dead zone of 0.25,
// (0.375, 0.5) has length 0.625, which stretches to 0.375 / 0.75 = 0.5, and the result is (0.3,
// 0.4).
engine::Vec2 InputControl::applyDeadzone(engine::Vec2 v, float deadzone) {
    float length = v.length();
    // The second test matters when the dead zone is 0: a centred stick would otherwise be divided
    // by its zero length.
    if (length < deadzone || length <= 0) return {};
    // A dead zone of 1 or more leaves no range to stretch, and 1 would divide by zero, so the
    // result is zero.
    float stretched = deadzone >= 1 ? 0 : (length - deadzone) / (1 - deadzone);
    return v * (stretched / length);
}

// Overwrites the direction and sprint flags on each step in joystick mode, so values set by the
// buttons do not last there. With no stick assigned they are left alone.
void InputControl::readStick() {
    auto* stick = joystickValue.get();
    if (!stick) return;
    float h = stick->horizontal(), v = stick->vertical();
    bool held = !stick->released();
    leftHold = h < -kStickSide && held;
    rightHold = h > kStickSide && held;
    // Pushing forward past the threshold also sprints; there is no separate walking range for
    // these flags.
    forwardHold = sprintHold = v > kStickForward && held;
    if (v < -kStickForward && held) {
        backHold = true;
        sprintHold = false;
    } else {
        backHold = false;
    }
}

void InputControl::fixedUpdate() {
    auto* player = player_.get();
    // During a restart the move and look values stay as they were and nothing new is handed to the
    // kit.
    if (!player || player->restarting) return;
    if (GameConstants::isJoystick) readStick();

    // Opposite directions held together cancel to 0, here and on the forward axis.
    moveXButton = leftHold && !rightHold ? -1.0f : rightHold && !leftHold ? 1.0f : 0.0f;
    moveYButton = forwardHold && !backHold ? 1.0f : backHold && !forwardHold ? -1.0f : 0.0f;

    using engine::Input;
    moveInput =
        applyDeadzone({Input::getAxis("Joystick Move X"), Input::getAxis("Joystick Move Y")}, deadzone);
    lookInput =
        applyDeadzone({Input::getAxis("Joystick Look X"), Input::getAxis("Joystick Look Y")}, deadzone);

    // The on-screen stick arrives twice, as its held flags and through the axes it publishes:
    // the sum is kept to the stick's own range so a full push is not a double one.
    moveX = std::clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
    // The mouse axis is added as it stands; only the stick's part is squared and scaled by the
    // frame time.
    lookX = Input::getAxisRaw("Mouse X") + AccelerateInput(lookInput.x);
    lookY = Input::getAxisRaw("Mouse Y") + AccelerateInput(lookInput.y);
    feedKit();
}

// Copies the flags whether they are up or down, so a released button also reaches the kit.
void InputControl::feedKit() {
    if (auto* w = walker_.get()) {
        w->inputX = moveX;
        w->inputY = moveY;
        w->sprintHold = sprintHold;
        w->jumpHold = jumpHold;
        w->crouchHold = crouchHold;
    }
    if (auto* s = weapons_.get()) {
        s->select1 = selectWeap1Press;
        s->select2 = selectWeap2Press;
        s->select3 = selectWeap3Press;
        s->throwGrenade = grenadeHold;
    }
}
