/*
 * Follows input on its way to the player's movement and view. Buttons, named axes and the
 * on-screen stick are merged by InputControl into move values that reach the walker, while drags
 * go from the pad through static events to TouchScriptNavy, which changes the target angles of the
 * look. Most tests are tables whose rows run in turn on one rig, so a row sets or resets whatever
 * the row before it left behind. Move values and view angles are refreshed by stepping the engine,
 * so those tests step between writing and checking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/DragArea.h"
#include "game/firstperson/OvFPSTouchesHandler.h"
#include "game/firstperson/TouchScriptNavy.h"
#include "game/state/LookSettings.h"
#include "kits/joystick/VirtualJoystick.h"
#include "tests/game/firstperson/FirstPersonFixture.h"

using engine::Vec2;

namespace {

class InputLook : public fptest::FirstPersonTest {};

// The dead zone is a circle. The length beyond it is divided by the range that remains: a push of
// 0.5 with a zone of 0.25 gives (0.5 - 0.25) / (1 - 0.25) = 0.3333. The push (0.2, 0.1) has length
// 0.224 and vanishes. At a zone of 1 the remaining range is zero, so the result must be zero and
// not a division by it.
TEST(InputControlMath, DeadZoneStretchesWhatIsLeftBackToTheFullRange) {
    struct Case {
        Vec2 in;
        float deadzone;
        Vec2 out;
    } cases[] = {
        {{0.5f, 0}, 0.25f, {0.3333f, 0}},
        {{0.2f, 0.1f}, 0.25f, {0, 0}},  // inside the radius, though past it on neither axis alone
        {{0, -1}, 0.25f, {0, -1}},
        {{0.6f, 0.8f}, 0.25f, {0.6f, 0.8f}},  // a full push keeps its direction and length 1
        {{0.5f, 0}, 0, {0.5f, 0}},
        {{0.5f, 0}, 1, {0, 0}},  // a dead zone of the whole stick leaves nothing
    };
    for (auto c : cases) {
        Vec2 got = InputControl::applyDeadzone(c.in, c.deadzone);
        EXPECT_NEAR(got.x, c.out.x, 1e-3f) << c.in.x << "," << c.in.y << " dz " << c.deadzone;
        EXPECT_NEAR(got.y, c.out.y, 1e-3f) << c.in.x << "," << c.in.y << " dz " << c.deadzone;
    }
}

// Opposite buttons cancel to 0, and a diagonal keeps 1 on both axes. The values must arrive
// unchanged at the walker within the same step.
TEST_F(InputLook, ButtonsAndStickGiveTheMoveValuesTheWalkerTakes) {
    rig(60);
    struct Case {
        bool left, right, forward, back;
        float x, y;
    } cases[] = {
        {true, false, false, false, -1, 0}, {true, true, false, false, 0, 0},
        {false, true, true, false, 1, 1},   {false, false, true, true, 0, 0},
        {false, false, false, true, 0, -1},
    };
    // All four buttons are written for each row, so none stays pressed from the row before.
    for (auto c : cases) {
        input->LeftButtonPressed(c.left);
        input->RightButtonPressed(c.right);
        input->ForwardButtonPressed(c.forward);
        input->BackButtonPressed(c.back);
        step();
        EXPECT_EQ(input->moveXButton, c.x);
        EXPECT_EQ(input->moveYButton, c.y);
        EXPECT_EQ(walker->inputX, c.x);
        EXPECT_EQ(walker->inputY, c.y);
    }
}

TEST_F(InputLook, AStickAxisPastTheDeadZoneAddsToTheButtonsAndTheLookIsAccelerated) {
    engine::installInput(h.engine(), false);  // the named axes of content/input.json
    rig(60);
    engine::Input::setVirtualAxis("MoveX", 0.5f);
    engine::Input::setVirtualAxis("LookX", 0.5f);
    h.runFor(0.5, 1.0 / 60);  // the smoothed frame time settles on 1/60 s
    // The axes are cleared before the checks. moveX and lookX still hold the last step's results,
    // as no step runs in between.
    engine::Input::setVirtualAxis("MoveX", 0);
    engine::Input::setVirtualAxis("LookX", 0);
    EXPECT_NEAR(input->moveX, 0.3333f, 1e-3f);
    // Acceleration squares the value at this frame rate: 0.5 becomes 0.25. The look axis first
    // loses its dead zone, 0.5 to 0.3333, and is then squared to 0.1111; the move axis is not
    // accelerated.
    EXPECT_NEAR(input->AccelerateInput(0.5f), 0.25f, 1e-3f);
    EXPECT_NEAR(input->lookX, 0.1111f, 1e-3f);
    // A button and a full axis together stay a full push.
    input->RightButtonPressed(true);
    engine::Input::setVirtualAxis("MoveX", 1);
    step();
    // Button and axis would add up to 2, so the sum has to be limited to 1.
    EXPECT_FLOAT_EQ(input->moveX, 1);
    engine::Input::setVirtualAxis("MoveX", 0);
    input->RightButtonPressed(false);
}

TEST_F(InputLook, PulsesLastATenthOfASecondAndUnknownGunsSelectNothing) {
    rig(60);
    input->GrendadePressed();
    // Guns are numbered from zero, so 1 raises the flag of the second weapon. Both pulses show at
    // once, without a step.
    input->SwitchGunsPressed(1);
    EXPECT_TRUE(input->grenadeHold);
    EXPECT_TRUE(input->selectWeap2Press);
    EXPECT_FALSE(input->selectWeap1Press || input->selectWeap3Press);
    // Just over the tenth of a second, so both pulses must have ended by themselves.
    h.runFor(0.12);
    EXPECT_FALSE(input->grenadeHold);
    EXPECT_FALSE(input->selectWeap2Press);
    input->SwitchGunsPressed(5);
    input->SwitchGunsPressed(-1);
    EXPECT_FALSE(input->selectWeap1Press || input->selectWeap2Press || input->selectWeap3Press);
    // Toggle inverts, the held operations copy their flag.
    input->TogglePressed();
    input->TogglePressed();
    input->TogglePressed();
    // Three flips starting from off end on; an even number would leave the flag as it began.
    EXPECT_TRUE(input->zoomHold);
    input->FirePressed(true);
    input->ReloadPressed(true);
    EXPECT_TRUE(input->fireHold && input->reloadPress);
}

TEST_F(InputLook, TheOnScreenStickSetsTheHeldFlagsOnlyWhileAFingerHoldsIt) {
    rig(60);
    auto* stickObj = object("Stick", {});
    auto* stick = stickObj->addComponent<kits::VirtualJoystick>();
    input->joystickValue = stick;
    // The rows lie on both sides of the thresholds: x at 0.1 sets nothing but 0.3 sets right, y at
    // 0.25 sets nothing but 0.5 sets forward. A forward push of 0.5 also sprints, while the same
    // pull backward does not.
    struct Case {
        Vec2 at;
        bool left, right, forward, back, sprint;
    } cases[] = {
        {{-0.5f, 0}, true, false, false, false, false},
        {{0.1f, 0.5f}, false, false, true, false, true},
        {{0.3f, -0.5f}, false, true, false, true, false},
        {{0, 0.25f}, false, false, false, false, false},
    };
    for (auto c : cases) {
        stick->hold(c.at);
        step();
        EXPECT_EQ(input->leftHold, c.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(input->rightHold, c.right) << c.at.x << "," << c.at.y;
        EXPECT_EQ(input->forwardHold, c.forward) << c.at.x << "," << c.at.y;
        EXPECT_EQ(input->backHold, c.back) << c.at.x << "," << c.at.y;
        EXPECT_EQ(input->sprintHold, c.sprint) << c.at.x << "," << c.at.y;
    }
    stick->release();
    step();
    EXPECT_FALSE(input->leftHold || input->rightHold || input->forwardHold || input->backHold);
    // Without the joystick setting the stick is not read.
    GameConstants::isJoystick = false;
    // The joystick setting is static and stays off after this test; the fixture's constructor
    // turns it on again for the next one.
    stick->hold({-1, 0});
    step();
    EXPECT_FALSE(input->leftHold);
}

TEST_F(InputLook, NothingIsRefreshedWhileThePlayerRestarts) {
    rig(60);
    player->restarting = true;
    input->ForwardButtonPressed(true);
    step();
    EXPECT_EQ(input->moveY, 0);
    // The button was pressed during the restart and is still held, so the first step afterwards
    // picks it up without a new press.
    player->restarting = false;
    step();
    EXPECT_EQ(input->moveY, 1);
}

// The order matters: 370 is first reduced to 10 and then lies within the limits of 85. Clamping
// first would give 85. The sign survives the reduction, so -725 becomes -5 and not 355.
TEST(LookMath, ClampAngleReducesModuloThreeSixtyKeepingTheSignThenClamps) {
    struct Case {
        float angle, min, max, out;
    } cases[] = {{725, -360, 360, 5},  {-725, -360, 360, -5}, {100, -85, 85, 85},
                 {-100, -85, 85, -85}, {370, -85, 85, 10},    {-30, -85, 85, -30}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(InputLook, TheLookClampsItsTargetsAndTurnsSmoothlyTowardThem) {
    rig(60);
    step();
    // Both targets are written out of range and corrected in one frame: pitch 100 is held at 85,
    // and yaw 725 wraps to 5.
    look->rotationY = 100;
    look->rotationX = 725;
    h.step(1, 1.0 / 60);
    EXPECT_FLOAT_EQ(look->rotationY, 85);
    EXPECT_FLOAT_EQ(look->inputY, 85);
    EXPECT_FLOAT_EQ(look->rotationX, 5);
    look->rotationY = 0;
    look->rotationX = 90;
    // A single frame toward a target of 90 degrees must start the turn without finishing it.
    h.step(1, 1.0 / 60);
    float firstYaw = look->transform().eulerAngles().y;
    EXPECT_GT(firstYaw, 1);
    EXPECT_LT(firstYaw, 89);  // a blend, not a jump
    h.runFor(1.0);
    EXPECT_NEAR(look->transform().eulerAngles().y, 90, 0.5f);
    // The walker faces the view.
    EXPECT_GT(walker->transform().forward().x, 0.99f);
    // A positive pitch looks down.
    look->rotationY = 30;
    h.runFor(1.0);
    // At 30 degrees down the forward vector has y = -sin(30) = -0.5; the bound leaves room for
    // smoothing that has not quite arrived.
    EXPECT_LT(look->transform().forward().y, -0.45f);
}

TEST_F(InputLook, PausedTheLookStandsStill) {
    rig(60);
    h.runFor(0.2);
    engine::Time::setTimeScale(0);
    // The target moves while time stands still, and the view must not follow. The fixture's
    // destructor puts the time scale back to 1.
    look->rotationX = 120;
    h.runFor(0.5);
    EXPECT_NEAR(look->transform().eulerAngles().y, 0, 0.01f);
}

// Adds a touch pad and the relay that turns its drags into look angles to the rig. The string
// heard logs the relayed events in order, one letter for each, so a complete drag reads "bme".
class TouchLook : public fptest::FirstPersonTest {
  protected:
    TouchLook() {
        rig(60);
        navy = look->gameObject().addComponent<TouchScriptNavy>();
        navy->inputControl = input;
        for (auto* e : {&TouchScriptNavy::onTouchBeginEvent, &TouchScriptNavy::onTouchMovEvent,
                        &TouchScriptNavy::onTouchEndEvent})
            subs.add(*e, [this, e](Vec2) {
                heard += e == &TouchScriptNavy::onTouchBeginEvent ? "b"
                         : e == &TouchScriptNavy::onTouchMovEvent ? "m"
                                                                  : "e";
            });
        auto* padObj = object("LookPad", {});
        pad = padObj->addComponent<OvFPSTouchesHandler>();
        step();
    }
    // Sends a whole drag straight to the pad's handlers. The full distance comes in one onDrag,
    // and the end has the same position, so it has nothing left to add.
    void drag(Vec2 from, Vec2 to) {
        engine::PointerEvent e;
        e.position = from;
        pad->onBeginDrag(e);
        e.position = to;
        pad->onDrag(e);
        pad->onEndDrag(e);
    }

    TouchScriptNavy* navy = nullptr;
    OvFPSTouchesHandler* pad = nullptr;
    engine::Subscriptions subs;
    std::string heard;
};

TEST_F(TouchLook, DragsTurnTheViewByDistanceOverTheDivisor) {
    // The divisor is 5 normally and 50 while zoomed: 100 pixels turn the view by 100 / 5 = 20
    // degrees, or by 100 / 50 = 2.
    struct Case {
        Vec2 from, to;
        bool zoomed;
        float yaw, pitch;
    } cases[] = {
        {{100, 100}, {100, 100}, false, 0, 0},  // a drag that does not move still relays
        {{100, 100}, {200, 100}, false, 20, 0},
        {{100, 100}, {200, 100}, true, 2, 0},
        {{100, 300}, {100, 250}, false, 0, -10},  // 50 pixels up lowers the pitch by 10
    };
    for (auto c : cases) {
        // Drags add to the current angles, so each row starts from zero.
        look->rotationX = look->rotationY = 0;
        heard.clear();
        player->zoomed = c.zoomed;
        drag(c.from, c.to);
        EXPECT_NEAR(look->rotationX, c.yaw, 1e-4f);
        EXPECT_NEAR(look->rotationY, c.pitch, 1e-4f);
        EXPECT_EQ(heard, "bme");
    }
    player->zoomed = false;
}

TEST_F(TouchLook, TheSliderSetsTheAimingDivisorBetweenNormalAndItsStart) {
    // The slider blends from 5 to 50: 0.5 gives 5 + 0.5 * 45 = 27.5. Values outside 0 to 1 are
    // held at the nearer end, so 7 gives 50 and -1 gives 5.
    struct Case {
        float slider, divisor;
    } cases[] = {{0.5f, 27.5f}, {0, 5}, {1, 50}, {7, 50}, {-1, 5}};
    for (auto c : cases) {
        navy->updateTouchDragWithSlider(c.slider);
        EXPECT_FLOAT_EQ(navy->ZoomedTouchDrag, c.divisor) << c.slider;
    }
}

TEST_F(TouchLook, TheLookKnowsADragIsOnAndTheRelayStopsWithItsObject) {
    engine::PointerEvent e;
    e.position = {10, 10};
    pad->onBeginDrag(e);
    e.position = {30, 10};
    pad->onDrag(e);
    EXPECT_TRUE(look->touchMoved());
    // The pad hidden under the finger still ends the drag.
    pad->gameObject().setActive(false);
    // No onEndDrag was sent; hiding the pad alone has to end the drag, or the look would go on
    // believing a finger is down.
    EXPECT_FALSE(look->touchMoved());
    pad->gameObject().setActive(true);

    // With the relay disabled, a drag that would otherwise turn the view by 20 degrees must leave
    // it exactly at 0.
    navy->setEnabled(false);
    look->rotationX = 0;
    drag({0, 0}, {100, 0});
    EXPECT_EQ(look->rotationX, 0);
    navy->setEnabled(true);
    // A second finger on the pad does not look.
    e.finger = 1;
    e.position = {0, 0};
    pad->onBeginDrag(e);
    engine::PointerEvent other;
    other.finger = 2;
    other.position = {500, 0};
    pad->onBeginDrag(other);
    // Finger 2 is 500 pixels away from where finger 1 began. Measured from that start it would
    // turn the view by 500 / 5 = 100 degrees, so 0 shows that its events are ignored.
    pad->onDrag(other);
    EXPECT_EQ(look->rotationX, 0);
}

TEST_F(TouchLook, TheStoredSensitivityAndInversionShapeEveryTurnFromTheNextShowing) {
    // Each turn is pixels / 5 times the sensitivity, and inversion flips only the pitch. In the
    // third row 100 / 5 * 0.5 gives a yaw of 10, and -50 / 5 * 0.5 gives -5, flipped to 5. A
    // stored -4 counts as 0.25, giving 5; a stored 100 counts as 3, giving 60.
    struct Case {
        float sensitivity;  // as stored; the look clamps it to 0.25 .. 3
        int invert;
        Vec2 to;  // dragged from (100, 300)
        float yaw, pitch;
    } cases[] = {
        {1, 0, {200, 250}, 20, -10},
        {2, 0, {200, 250}, 40, -20},
        {0.5f, 1, {200, 250}, 10, 5},  // dragging up tips the view down
        {1, 1, {100, 350}, 0, -10},
        {-4, 0, {200, 300}, 5, 0},         // a damaged value is held to the slowest
        {INFINITY, 0, {200, 300}, 20, 0},  // or the default
        {100, 0, {200, 300}, 60, 0},       // and to the quickest
    };
    engine::Store::closeGlobal();  // this test's data folder
    for (auto c : cases) {
        engine::Store::get().setFloat(LookSettings::sensitivityKey, c.sensitivity);
        engine::Store::get().setInt(LookSettings::invertKey, c.invert);
        // Stored settings take effect when the look is shown, so each row switches its object off
        // and on after writing them.
        look->gameObject().setActive(false);
        look->gameObject().setActive(true);
        look->rotationX = look->rotationY = 0;
        drag({100, 300}, c.to);
        EXPECT_NEAR(look->rotationX, c.yaw, 1e-4f) << c.sensitivity << " invert " << c.invert;
        EXPECT_NEAR(look->rotationY, c.pitch, 1e-4f) << c.sensitivity << " invert " << c.invert;
    }
    // Closed again so that later tests do not go on with the store opened here.
    engine::Store::closeGlobal();
}

}  // namespace
