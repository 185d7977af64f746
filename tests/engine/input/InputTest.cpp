/*
 * Checks how axis definitions are parsed and how injected keys, buttons, sticks, touches and SDL
 * events become the state that Input reports. The tests without a fixture parse into a local list,
 * while the others go through Input's static calls, set up afresh by InputTest. A test defines
 * axes if it needs them, feeds events in, steps the harness and then reads. The step matters
 * because presses, phases and deltas are reported per frame; a virtual axis can be read without
 * one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"

#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "tests/support/Harness.h"

using engine::Input;
using engine::SdlInput;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Input is reached through static calls, so SetUp installs it on this test's own engine and clears
// the axis list; axes defined by one test must not answer in the next.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::installInput(h.engine(), false);
        Input::setAxes({});
    }
    // A failed ASSERT_TRUE returns from this helper alone, so the calling test would run on with
    // whatever axes were set before.
    void axes(const char* json) {
        std::vector<engine::AxisDefinition> out;
        std::string err;
        ASSERT_TRUE(engine::InputAxes::parse(nlohmann::json::parse(json), "test.json", out, err)) << err;
        Input::setAxes(out);
    }
    testing_support::Harness h;
};

TEST(InputAxesFile, ShippedAxesLoadAndNameWhatTheGameReads) {
    std::vector<engine::AxisDefinition> axes;
    std::string err;
    ASSERT_TRUE(engine::InputAxes::loadFile(engine::Paths::content("input.json"), axes, err)) << err;
    std::set<std::string> names;
    for (auto& a : axes) names.insert(a.name);
    // More axes may join the shipped file freely, but renaming one of these breaks the test.
    for (const char* n : {"Horizontal", "Vertical", "Horizontal_Touch", "Mouse X", "Mouse Y",
                          "Joystick Move X", "Joystick Move Y", "Joystick Look X", "Joystick Look Y", "Jump"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(InputAxesFile, FaultsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* where;
        const char* what;
    };
    // Each text is well-formed JSON with a fault in its content, because nlohmann's parse would
    // throw on a syntax error before InputAxes saw anything. Places are paths counted from 0:
    // /axes/1/name is the name of the second axis.
    const Case cases[] = {
        {R"([])", "/", "\"axes\" list"},
        {R"({"axes": [{"sources": []}]})", "/axes/0/name", "needs a name"},
        {R"({"axes": [{"name": "H", "sources": [{"positive": ["NoSuchKey"]}]}]})",
         "/axes/0/sources/0/positive/0", "unknown key \"NoSuchKey\""},
        {R"({"axes": [{"name": "H", "sources": [{"gamepadAxis": "sideways"}]}]})",
         "/axes/0/sources/0/gamepadAxis", "unknown gamepad axis"},
        {R"({"axes": [{"name": "H", "sources": [{"mouse": "x", "virtual": "A"}]}]})", "/axes/0/sources/0",
         "exactly one of"},
        {R"({"axes": [{"name": "H", "sources": [{"virtual": "A", "deadZone": 1.5}]}]})",
         "/axes/0/sources/0/deadZone", "0 .. 1"},
        {R"({"axes": [{"name": "H", "sources": []}, {"name": "H", "sources": []}]})", "/axes/1/name",
         "defined twice"},
        {R"({"axes": [{"name": "H", "sources": [], "speed": 2}]})", "/axes/0/speed", "unknown key"},
    };
    for (const Case& c : cases) {
        std::vector<engine::AxisDefinition> out;
        std::string err;
        EXPECT_FALSE(engine::InputAxes::parse(nlohmann::json::parse(c.json), "input.json", out, err))
            << c.json;
        // The closing colon pins the whole path, so a message about /axes/0 does not pass where
        // /axes/0/speed is wanted.
        EXPECT_NE(err.find(std::string("input.json: ") + c.where + ":"), std::string::npos) << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << err;
        // A fault leaves nothing half loaded: in the case defined twice the first H is well
        // formed, yet it is not handed back either.
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(InputTest, MalformedAxesFileIsLoggedAndTheOldAxesStay) {
    axes(R"({"axes": [{"name": "Jump", "sources": [{"positive": ["Space"]}]}]})");
    testing_support::TempContent content;
    content.write("input.json", "{ not json");
    std::string err;
    EXPECT_FALSE(Input::loadAxes("", &err));
    EXPECT_NE(err.find("input.json"), std::string::npos);
    EXPECT_TRUE(engine::Log::contains("axes not loaded"));
    ASSERT_EQ(Input::axes().size(), 1u);
}

TEST_F(InputTest, KeyAxisRawJumpsSmoothedRampsAndSnapsBackOnReversal) {
    axes(R"({"axes": [{"name": "H", "sensitivity": 3, "gravity": 6, "snap": true,
             "sources": [{"negative": ["A"], "positive": ["D"]}]}]})");
    Input::injectKey("D", true);
    // Sensitivity is a rate per second: 3 * 0.1 s gives 0.3 after one frame, while the raw value
    // is already 1.
    h.step(1, 0.1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("H"), 1);
    EXPECT_NEAR(Input::getAxis("H"), 0.3f, 1e-5);
    h.step(5, 0.1);
    EXPECT_FLOAT_EQ(Input::getAxis("H"), 1);  // capped at 1

    Input::injectKey("D", false);
    h.step(1, 0.1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("H"), 0);
    EXPECT_NEAR(Input::getAxis("H"), 0.4f, 1e-5);  // gravity 6 per second

    // With snap the leftover 0.4 is dropped when the direction turns, so this frame gives 0 - 3 *
    // 0.1 = -0.3.
    Input::injectKey("A", true);
    h.step(1, 0.1);
    EXPECT_NEAR(Input::getAxis("H"), -0.3f, 1e-5);  // from 0, not from 0.4

    Input::injectKey("D", true);  // both held: no direction
    h.step(1, 0.1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("H"), 0);
}

TEST_F(InputTest, AxisTakesTheStrongestSourceWithDeadZoneInvertAndButtonRule) {
    axes(R"({"axes": [
        {"name": "V", "sources": [{"gamepadAxis": "lefty", "deadZone": 0.2, "invert": true}, {"virtual": "MoveY"}]},
        {"name": "Look", "sources": [{"mouse": "x", "scale": 0.1, "whileButton": "right"}]},
        {"name": "Jump", "sources": [{"positive": ["Space"]}, {"gamepadButton": "a"}]}]})");
    Input::injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.1f);  // inside the dead zone
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("V"), 0);
    // What lies outside the dead zone is stretched back to 0 .. 1: (0.6 - 0.2) / (1 - 0.2) = 0.5,
    // and invert makes the negative stick value positive.
    Input::injectGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.6f);  // stick pushed up
    h.step();
    EXPECT_NEAR(Input::getAxis("V"), 0.5f, 1e-5);
    // The source with the larger magnitude wins and keeps its sign: 0.9 beats the stick's 0.5, and
    // the two are not added up.
    Input::setVirtualAxis("MoveY", -0.9f);  // read at once, mid-frame
    EXPECT_NEAR(Input::getAxis("V"), -0.9f, 1e-5);

    Input::injectMouseMotion({50, 0});
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Look"), 0);  // moving the pointer to a button does not look
    Input::injectMouseButton(SDL_BUTTON_RIGHT, true);
    // 50 * 0.1 = 5 shows that the 50 moved in the earlier frame is not carried over and that a
    // mouse axis is not capped at 1.
    Input::injectMouseMotion({50, 0});
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Look"), 5);

    Input::injectGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
    h.step();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    h.step();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    Input::injectGamepadButton(SDL_CONTROLLER_BUTTON_A, false);
    h.step();
    EXPECT_TRUE(Input::getButtonUp("Jump"));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
    EXPECT_EQ(Input::getAxis("Nope"), 0);
    EXPECT_EQ(Input::getAxis("Nope"), 0);
    int lines = 0;
    for (auto& l : engine::Log::lines()) lines += l.find("no axis named \"Nope\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// A tap shorter than a frame must still be seen, so the release waits for the next step: the first
// frame shows the press, the second the release, and by the third touch 7 is gone.
TEST_F(InputTest, PressAndReleaseInOneFrameAreSpreadOverTwo) {
    Input::injectTouchDown(7, {10, 10});
    Input::injectTouchUp(7, {10, 10});
    Input::injectKey("Escape", true);
    Input::injectKey("Escape", false);
    h.step();
    ASSERT_NE(Input::touch(7), nullptr);
    EXPECT_EQ(Input::touch(7)->phase, TouchPhase::Began);
    EXPECT_TRUE(Input::backPressed());
    h.step();
    ASSERT_NE(Input::touch(7), nullptr);
    EXPECT_EQ(Input::touch(7)->phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::getKeyUp("Escape"));
    EXPECT_FALSE(Input::getKey("Escape"));
    h.step();
    EXPECT_EQ(Input::touch(7), nullptr);
}

TEST_F(InputTest, TouchMovesAccumulateIntoOneDeltaPerFrame) {
    Input::injectTouchDown(1, {100, 100});
    h.step();
    // Both moves count from the last frame's position: 125 - 100 = 25 and 90 - 100 = -10. The
    // start position stays where the finger went down.
    Input::injectTouchMove(1, {110, 100});
    Input::injectTouchMove(1, {125, 90});
    h.step();
    const engine::Touch* t = Input::touch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->delta, (Vec2{25, -10}));
    EXPECT_EQ(t->startPosition, (Vec2{100, 100}));
    h.step();
    EXPECT_EQ(Input::touch(1)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(1)->delta, (Vec2{}));
}

SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, unlike the pixels of a mouse event.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, OneFingerIsOneTouchAndTheMouseIsFingerZero) {
    // A real finger, with the mouse press SDL makes up from it.
    SDL_Event down = finger(SDL_FINGERDOWN, 3, 42, 0.5f, 0.25f);
    SdlInput::handleEvent(down);
    SDL_Event fake = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 640, 180);
    SdlInput::handleEvent(fake);
    h.step();
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL's own finger id, 42, is replaced by a small number handed out by the input code.
    EXPECT_EQ(Input::touches()[0].fingerId, 1);
    EXPECT_EQ(Input::touches()[0].position, (Vec2{640, 180}));

    // The real mouse, and the touch SDL makes up from it.
    SDL_Event press = mouseButton(SDL_MOUSEBUTTONDOWN, 0, 20, 30);
    SdlInput::handleEvent(press);
    SDL_Event fakeFinger = finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    SdlInput::handleEvent(fakeFinger);
    h.step();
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

TEST_F(InputTest, FocusLossLetsGoOfEverythingHeld) {
    Input::injectTouchDown(2, {5, 5});
    Input::injectKey("W", true);
    h.step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlInput::handleEvent(e);
    h.step();
    // The touch can still be looked up in this frame, and its phase tells an interrupted touch
    // from a finger that was really lifted.
    EXPECT_EQ(Input::touch(2)->phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::getKey("W"));
}

TEST_F(InputTest, ScriptedDragGoesDownMovesEvenlyAndLifts) {
    // The frame that puts the finger down does not use up any of the 0.5 s. Two more frames of 0.1
    // s cover 0.2 / 0.5 of the way, x = 40, and three more reach 100 and lift in that same frame.
    int f = Input::scriptGesture({0, 0}, {100, 0}, 0.5);
    h.step(1, 0.1);
    ASSERT_NE(Input::touch(f), nullptr);
    EXPECT_EQ(Input::touch(f)->phase, TouchPhase::Began);
    h.step(2, 0.1);
    EXPECT_NEAR(Input::touch(f)->position.x, 40, 1e-3);
    h.step(3, 0.1);
    EXPECT_EQ(Input::touch(f)->phase, TouchPhase::Ended);
    EXPECT_NEAR(Input::touch(f)->position.x, 100, 1e-3);
}

}  // namespace
