/*
 * Feeds injected touches through the UI to an on-screen stick and checks what comes out at the far
 * end. A step delivers the touch, the stick turns it into a displacement within the unit circle,
 * moves its knob and publishes both components on virtual channels, and input axes read those
 * channels back. Touches are given in pixels while the layout is in canvas units, so positions go
 * through px().
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kits/joystick/VirtualJoystick.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Input;
using engine::Vec2;
using kits::VirtualJoystick;

namespace {

// A stick in the bottom-left (base centre at 200, 520; radius 100) and the fixture's buttons,
// on a canvas at twice the reference size so canvas units and pixels differ.
class JoystickTest : public ui_test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        kits::registerJoystickTypes();
        // Twice 1280 by 720 makes one canvas unit two pixels, the factor that px() applies.
        engine::Screen::set(2560, 1440);
        // The fragment opens with a comma because it is spliced in after the elements the HUD
        // scene already has. The anchor is the bottom-left corner, so an offset of (200, -200) on
        // a canvas 720 high puts the centre at (200, 520).
        const std::string stick = R"(,
          {"name": "Stick", "components": [)" +
                                  ui_test::rect("[0, 1]", "[0.5, 0.5]", "[300, 300]", "[200, -200]") +
                                  R"(, {"type": "Image"},
             {"type": "VirtualJoystick", "knob": "/HUD/Stick/Knob", "radius": 100, "channelX": "MoveX", "channelY": "MoveY"}],
           "children": [{"name": "Knob", "components": [{"type": "UiRect", "size": [80, 80]}, {"type": "Image", "raycastTarget": false}]}]})";
        ASSERT_EQ(loadScene(ui_test::hudScene(stick)), "");
        // Each axis takes its value from a virtual channel, and the channel names must match
        // channelX and channelY in the scene text, or the axes would stay at zero.
        std::vector<engine::AxisDefinition> axes(2);
        axes[0].name = "Joystick Move X";
        axes[1].name = "Joystick Move Y";
        axes[0].sources.resize(1);
        axes[1].sources.resize(1);
        axes[0].sources[0].kind = axes[1].sources[0].kind = engine::AxisSource::Kind::Virtual;
        axes[0].sources[0].channel = "MoveX";
        axes[1].sources[0].channel = "MoveY";
        Input::setAxes(axes);
        stickC = h.component<VirtualJoystick>("/HUD/Stick");
    }
    static Vec2 px(float x, float y) { return {x * 2, y * 2}; }  // canvas units to pixels
    VirtualJoystick* stickC = nullptr;
};

TEST_F(JoystickTest, DisplacementFollowsTheFingerClampedToTheUnitCircle) {
    struct Case {
        Vec2 finger;  // canvas units
        float h, v;
    };
    // Displacement is the finger's offset from the centre divided by the radius, with y flipped
    // because canvas y grows downwards: 470 - 520 = -50 gives +0.5. For (300, 620) the offset
    // (100, 100) is 141.4 long and is scaled back to length 1, giving 0.70711 on both axes.
    const Case cases[] = {
        {{200, 520}, 0, 0},
        {{250, 520}, 0.5f, 0},
        {{200, 470}, 0, 0.5f},  // up is positive
        {{200, 570}, 0, -0.5f},
        {{500, 520}, 1, 0},                 // far right: clamped
        {{300, 620}, 0.70711f, -0.70711f},  // diagonal beyond the rim keeps its direction
    };
    // The touch must go down on the stick to capture it. Later moves count even outside its
    // rectangle, which ends at x = 350, as the row at x = 500 shows.
    Input::injectTouchDown(1, px(200, 520));
    h.step();
    EXPECT_FALSE(stickC->released());
    for (const Case& c : cases) {
        Input::injectTouchMove(1, px(c.finger.x, c.finger.y));
        h.step();
        EXPECT_NEAR(stickC->horizontal(), c.h, 1e-4) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stickC->vertical(), c.v, 1e-4) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(Input::getAxis("Joystick Move X"), c.h, 1e-4);
        EXPECT_NEAR(Input::getAxis("Joystick Move Y"), c.v, 1e-4);
    }
    // The knob sits at the clamped displacement, radius 100 units.
    auto* knob = h.component<engine::UiRect>("/HUD/Stick/Knob");
    // These values belong to the last row: 0.70711 * 100 on each axis. The knob's y is positive
    // although vertical() is negative, since layout offsets keep the downward direction.
    EXPECT_NEAR(knob->offset.x, 70.711f, 1e-2);
    EXPECT_NEAR(knob->offset.y, 70.711f, 1e-2);
    Input::injectTouchUp(1, px(300, 620));
    h.step();
    EXPECT_TRUE(stickC->released());
    EXPECT_EQ(stickC->displacement(), (Vec2{}));
    EXPECT_EQ(knob->offset, (Vec2{}));
    EXPECT_EQ(Input::getAxis("Joystick Move X"), 0);
}

TEST_F(JoystickTest, SteerWithOneThumbAndFireWithTheOther) {
    Input::injectTouchDown(1, px(200, 520));
    Input::injectTouchDown(2, px(1160, 600));  // the Jump button, bottom-right
    h.step();
    Input::injectTouchMove(1, px(260, 520));
    // The button acts when the second finger lifts, and that must not disturb the first finger,
    // which holds (260 - 200) / 100 = 0.6.
    Input::injectTouchUp(2, px(1160, 600));
    h.step();
    EXPECT_NEAR(stickC->horizontal(), 0.6f, 1e-4);
    EXPECT_EQ(calls(), (std::vector<std::string>{"say jump"}));
    // The firing thumb comes down on the stick: the stick stays with the steering one.
    Input::injectTouchDown(3, px(150, 520));
    // The third finger lands inside the stick and moves to where it would give -1. Neither that
    // move nor its lifting may affect the finger that took the stick first.
    h.step();
    Input::injectTouchMove(3, px(100, 520));
    h.step();
    EXPECT_NEAR(stickC->horizontal(), 0.6f, 1e-4);
    Input::injectTouchUp(3, px(100, 520));
    h.step();
    EXPECT_FALSE(stickC->released());
}

TEST_F(JoystickTest, ReleaseActsAsIfTheFingerWereLifted) {
    Input::injectTouchDown(1, px(200, 520));
    h.step();
    Input::injectTouchMove(1, px(200, 420));
    h.step();
    EXPECT_NEAR(stickC->vertical(), 1, 1e-4);
    // The axis is read with no step in between, so release() has to publish the zero itself.
    stickC->release();
    EXPECT_TRUE(stickC->released());
    EXPECT_EQ(Input::getAxis("Joystick Move Y"), 0);
    Input::injectTouchMove(1, px(300, 520));  // the same finger, still down, moves on
    // At this point the finger would give full right. It is ignored because a released stick needs
    // a new touch, not a move of the old one.
    h.step();
    EXPECT_EQ(stickC->displacement(), (Vec2{}));
    Input::injectTouchUp(1, px(300, 520));
    h.step();
    // A new touch takes the stick again.
    Input::injectTouchDown(2, px(150, 520));
    h.step();
    EXPECT_NEAR(stickC->horizontal(), -0.5f, 1e-4);
}

TEST_F(JoystickTest, HidingTheStickZeroesWhatItPublished) {
    // The vector is about 0.85 long, inside the unit circle, so it is published unchanged and
    // without a step.
    stickC->hold({0.3f, -0.8f});
    EXPECT_NEAR(Input::getAxis("Joystick Move Y"), -0.8f, 1e-5);
    // Deactivation itself has to clear the channels; otherwise whatever reads the axes could keep
    // moving with no stick on screen.
    h.find("/HUD/Stick")->setActive(false);
    EXPECT_EQ(Input::getAxis("Joystick Move X"), 0);
    EXPECT_EQ(Input::getAxis("Joystick Move Y"), 0);
    EXPECT_TRUE(stickC->released());
}

TEST_F(JoystickTest, FollowFingerMovesTheBaseThereAndBackOnRelease) {
    // A wide touch area with a separate base, as a floating stick.
    const std::string stick = R"(,
      {"name": "Area", "components": [{"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [0.5, 1], "size": [0, 0]},
                                      {"type": "DragArea"},
                                      {"type": "VirtualJoystick", "base": "/HUD/Area/Base", "radius": 100, "followFinger": true}],
       "children": [{"name": "Base", "components": [)" +
                              ui_test::rect("[0, 1]", "[0.5, 0.5]", "[200, 200]", "[150, -150]") +
                              R"(, {"type": "Image", "raycastTarget": false}]}]})";
    // The area covers the lower left quarter of the canvas and receives the drags. The base
    // ignores raycasts, so it cannot take touches from the area once it sits under the finger.
    ASSERT_EQ(loadScene(ui_test::hudScene(stick)), "");
    auto* area = h.component<VirtualJoystick>("/HUD/Area");
    auto* base = h.component<engine::UiRect>("/HUD/Area/Base");
    Input::injectTouchDown(1, px(400, 500));
    h.step();
    EXPECT_EQ(area->displacement(), (Vec2{}));  // the base came to the finger
    // screenRect() is in pixels: the finger's 400 canvas units become 800.
    EXPECT_NEAR(base->screenRect().center().x, 800, 1e-3);
    Input::injectTouchMove(1, px(400, 450));
    h.step();
    // The base stays where the touch began, so moving up 50 units against a radius of 100 gives
    // 0.5.
    EXPECT_NEAR(area->vertical(), 0.5f, 1e-4);
    Input::injectTouchUp(1, px(400, 450));
    h.step();
    // On release the base returns to the offset set in the scene, not to the last touch.
    EXPECT_EQ(base->offset, (Vec2{150, -150}));
}

TEST_F(JoystickTest, ScriptedStickHoldsAndReleasesByPath) {
    auto& player = h.engine().addSystem<engine::ScriptPlayer>();
    std::string err;
    // A script line holds a time, a command, its target and any values. The stick is addressed
    // once by full path and once by bare name, and the last line names an object that has no
    // stick.
    ASSERT_TRUE(
        player.parse("0 stick /HUD/Stick 2 0\n0.1 stick-release Stick\n0.2 stick /HUD/Fire 0 1\n", "s", err))
        << err;
    // Stopping at 0.05 s falls between the hold at 0 and the release at 0.1; the later run ends at
    // 0.25 s, past the failing line at 0.2.
    h.runFor(0.05);
    EXPECT_FLOAT_EQ(stickC->horizontal(), 1);  // clamped like a finger would be
    EXPECT_FALSE(stickC->released());
    h.runFor(0.2);
    EXPECT_TRUE(stickC->released());
    // A bad target is counted and reported, and does not undo the commands that came before it.
    ASSERT_EQ(player.failures(), 1);
    EXPECT_NE(player.report()[0].find("no virtual joystick at /HUD/Fire"), std::string::npos);
}

}  // namespace
