/*
 * Feeds hand-built SDL events to SdlInput::handleEvent and checks what Input reports after the
 * next harness step. The main concern is that one physical press gives one touch, although SDL can
 * report it both as a finger and as a mouse button. The rest covers the back key and the loss of
 * window focus.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/Harness.h"

using engine::Input;
using engine::SdlInput;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::installInput(h.engine(), false);
        Input::setAxes({});
    }
    testing_support::Harness h;
};

// The which field decides the outcome: SDL_TOUCH_MOUSEID marks a press that SDL derived from a
// finger.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(SdlInputTest, OneFingerIsOneTouchAndTheMouseIsFingerZero) {
    // A real finger, with the mouse press SDL makes up from it.
    SDL_Event down = finger(SDL_FINGERDOWN, 3, 42, 0.5f, 0.25f);
    // The fractions 0.5 and 0.25 become (640, 180), which means a view of 1280 by 720.
    SdlInput::handleEvent(down);
    SDL_Event fake = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 640, 180);
    SdlInput::handleEvent(fake);
    h.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].fingerId, 1);
    EXPECT_EQ(Input::touches()[0].position, (Vec2{640, 180}));

    // The real mouse, and the touch SDL makes up from it.
    SDL_Event press = mouseButton(SDL_MOUSEBUTTONDOWN, 0, 20, 30);
    SdlInput::handleEvent(press);
    SDL_Event fakeFinger = finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    SdlInput::handleEvent(fakeFinger);
    h.step();
    // The first finger is still down, so two touches are right; counting the made-up finger as
    // well would give a third.
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(Input::touch(Input::kMouseFinger), nullptr);
    EXPECT_EQ(Input::touch(Input::kMouseFinger)->position, (Vec2{20, 30}));

    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SdlInput::handleEvent(back);
    h.step();
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::backHeld());
}

TEST_F(SdlInputTest, FocusLossLetsGoOfEverythingHeld) {
    Input::injectTouchDown(2, {5, 5});
    Input::injectKey("W", true);
    h.step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Key and touch releases may not reach a window without focus, so anything held has to be
    // dropped here or it would stay down.
    SdlInput::handleEvent(e);
    h.step();
    EXPECT_EQ(Input::touch(2)->phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::getKey("W"));
}

}  // namespace
