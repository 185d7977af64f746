/*
 * Drives the HUD scene with injected touches, keys, gamepad buttons and script lines, and checks
 * which control answers and in what order. Input is injected first and h.step() then runs it
 * through the engine to the controls, whose bindings add a line to calls(). That log grows through
 * a test, so an expectation lists everything since the scene was loaded unless the test clears it.
 * A control belongs to the finger that pressed it until that finger lifts or the control is hidden
 * or disabled.
 */
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Input;
using ui_test::UiFixture;
using Calls = std::vector<std::string>;

namespace {

// Screen positions inside the HUD's buttons. The locked one sits at the centre of a 1280x720
// screen.
constexpr engine::Vec2 kFire{120, 600}, kJump{1160, 600}, kLocked{640, 360};

TEST_F(UiFixture, HoldButtonCallsTrueOnPressThenFalseAndClickOnRelease) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    Input::injectTouchDown(1, kFire);
    h.step();
    EXPECT_EQ(calls(), (Calls{"hold true"}));
    EXPECT_TRUE(h.component<engine::Button>("/HUD/Fire")->isPressed());
    h.step(10);
    EXPECT_EQ(calls(), (Calls{"hold true"}));  // held, nothing repeats
    Input::injectTouchUp(1, kFire);
    h.step();
    // The finger lifts while still on the button, so the hold ends first and the click's "ping"
    // follows.
    EXPECT_EQ(calls(), (Calls{"hold true", "hold false", "ping"}));
}

TEST_F(UiFixture, SlidingOffAButtonReleasesItWithoutAClick) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    Input::injectTouchDown(1, kFire);
    h.step();
    Input::injectTouchMove(1, {640, 200});
    h.step();
    // The lift happens away from the button, so the hold still ends with false but no "ping" is
    // sent.
    Input::injectTouchUp(1, {640, 200});
    h.step();
    EXPECT_EQ(calls(), (Calls{"hold true", "hold false"}));
}

TEST_F(UiFixture, NonInteractableButtonIgnoresPressesUntilEnabled) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    auto* locked = h.component<engine::Button>("/HUD/Locked");
    tap(1, kLocked);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(h.component<engine::Image>("/HUD/Locked")->tint, locked->disabledColor);
    locked->setInteractable(true);
    tap(1, kLocked);
    // One "ping" only: the tap made while the button was locked is not kept and replayed.
    EXPECT_EQ(calls(), (Calls{"ping"}));
}

TEST_F(UiFixture, AHeldButtonThatIsHiddenOrLockedLetsGo) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    // Both rounds share one loaded scene, so each clears the log first and restores the button at
    // the end.
    for (bool hide : {true, false}) {
        calls().clear();
        Input::injectTouchDown(1, kFire);
        h.step();
        if (hide)
            h.find("/HUD/Fire")->setActive(false);
        else
            h.component<engine::Button>("/HUD/Fire")->setInteractable(false);
        // No step runs between the change and this check: hiding or locking must release the
        // button within the call itself, and without a click.
        EXPECT_EQ(calls(), (Calls{"hold true", "hold false"})) << (hide ? "hidden" : "locked");
        // Finger 1 is still down as far as the input is concerned. It has to lift before the next
        // round can press with it again.
        Input::injectTouchUp(1, kFire);
        h.step();
        EXPECT_EQ(calls(), (Calls{"hold true", "hold false"}));  // the lift adds nothing
        h.find("/HUD/Fire")->setActive(true);
        h.component<engine::Button>("/HUD/Fire")->setInteractable(true);
    }
}

TEST_F(UiFixture, TwoFingersWorkTwoControlsAndEachKeepsItsOwn) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    Input::injectTouchDown(1, kFire);
    Input::injectTouchDown(2, kJump);
    h.step();
    EXPECT_EQ(calls(), (Calls{"hold true"}));
    // The steering finger wanders over the other button: it stays the fire button's.
    Input::injectTouchMove(1, kJump);
    h.step();
    // Both fingers are over Jump now, but finger 2 pressed it, so its lift makes the click.
    Input::injectTouchUp(2, kJump);
    h.step();
    EXPECT_EQ(calls(), (Calls{"hold true", "say jump"}));
    // Sliding off does not end a press. Fire stays held until its own finger lifts.
    EXPECT_TRUE(h.component<engine::Button>("/HUD/Fire")->isPressed());
    Input::injectTouchUp(1, kJump);
    h.step();
    // Finger 1 lifts over Jump, which it never pressed: the hold ends, with neither a "ping" nor a
    // second "say jump".
    EXPECT_EQ(calls(), (Calls{"hold true", "say jump", "hold false"}));
}

TEST_F(UiFixture, SliderBindingReceivesItsValueWhileDragged) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    // The values imply a track from x = 440 to 840: (540 - 440) / 400 = 0.25 on touch and (740 -
    // 440) / 400 = 0.75 after the move. At 2000 the value is clamped to 1, and lifting there
    // repeats nothing.
    Input::injectTouchDown(1, {540, 40});
    h.step();
    Input::injectTouchMove(1, {740, 40});
    h.step();
    Input::injectTouchMove(1, {2000, 40});  // beyond the end
    h.step();
    Input::injectTouchUp(1, {2000, 40});
    h.step();
    EXPECT_EQ(calls(), (Calls{"level 0.25", "level 0.75", "level 1.00"}));
    auto* s = h.component<engine::Slider>("/HUD/Volume");
    s->setValueWithoutNotify(0.4f);
    EXPECT_FLOAT_EQ(s->value, 0.4f);
    // Setting the value without notifying moves the slider but leaves the log at its three lines.
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(UiFixture, KeyAndGamepadBindingsPressButtons) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    Input::injectKey("Space", true);
    h.step();
    EXPECT_TRUE(h.component<engine::Button>("/HUD/Jump")->isPressed());
    Input::injectKey("Space", false);
    h.step();
    // Down and up arrive before the same step, so a press shorter than a frame must still count as
    // a full click.
    Input::injectGamepadButton(engine::InputAxes::padButtonFromName("a"), true);
    Input::injectGamepadButton(engine::InputAxes::padButtonFromName("a"), false);
    h.step(2);
    EXPECT_EQ(calls(), (Calls{"say jump", "say jump"}));
}

TEST_F(UiFixture, ModalDialogTakesEveryFingerAndKeyFromWhatIsBeneath) {
    // The text begins with a comma because it is spliced into the scene's JSON after existing
    // children. The dialog covers the whole screen and has no image, so Modal alone has to stop
    // the input.
    const std::string dialog = R"(,
        {"name": "Dialog", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                          {"type": "Modal"}],
         "children": [{"name": "Ok", "components": [)" +
                               ui_test::rect("[0.5, 0.5]", "[0.5, 0.5]", "[100, 60]", "[0, 120]") +
                               R"(, {"type": "Image"},
            {"type": "Button", "onClick": {"target": "/Receiver", "op": "say", "arg": "ok"}}]}]})";
    ASSERT_EQ(loadScene(ui_test::hudScene(dialog)), "");
    tap(1, kFire);
    Input::injectKey("Space", true);
    Input::injectKey("Space", false);
    h.step(2);
    EXPECT_TRUE(calls().empty());
    // Ok is anchored to the centre and moved by 120, which puts it at (640, 360 + 120).
    tap(1, {640, 480});
    EXPECT_EQ(calls(), (Calls{"say ok"}));
    h.find("/HUD/Dialog")->setActive(false);
    tap(1, kFire);
    EXPECT_EQ(calls(), (Calls{"say ok", "hold true", "hold false", "ping"}));
}

// A look pad as the game makes one: a drag area and a component that takes its drags.
struct PadProbe : engine::Behaviour, engine::PointerHandler {
    std::vector<std::string> seen;
    void note(const char* what, const engine::PointerEvent& e) {
        // Each event becomes a line such as "begin 4 900,300", with the position cut to whole
        // pixels, so order, finger and place are compared at once.
        seen.push_back(std::string(what) + " " + std::to_string(e.finger) + " " +
                       std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
    }
    void onBeginDrag(const engine::PointerEvent& e) override { note("begin", e); }
    void onDrag(const engine::PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const engine::PointerEvent& e) override { note("end", e); }
};

TEST_F(UiFixture, DragAreaHandsBeginDragAndEndWithScreenPositionsToItsObject) {
    // The scene names this component by its type string, so it must be registered before the load.
    engine::registerType<PadProbe>("PadProbe");
    const std::string pad = R"(,
        {"name": "Pad", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.3], "anchorMax": [1, 0.6], "size": [0, 0]},
                                       {"type": "DragArea"}, {"type": "PadProbe"}]})";
    ASSERT_EQ(loadScene(ui_test::hudScene(pad)), "");
    auto* probe = h.component<PadProbe>("/HUD/Pad");
    auto* area = h.component<engine::DragArea>("/HUD/Pad");
    Input::injectTouchDown(4, {900, 300});
    h.step();
    Input::injectTouchMove(4, {950, 280});
    h.step();
    EXPECT_TRUE(area->isDragging());
    // Movement during the last step: 950 - 900 = 50 and 280 - 300 = -20.
    EXPECT_EQ(area->frameDelta(), (engine::Vec2{50, -20}));
    h.step();  // standing still: no drag call
    // The finger lifts at a new place, so the last move is reported as a drag before the end.
    Input::injectTouchUp(4, {960, 280});
    h.step();
    EXPECT_FALSE(area->isDragging());
    EXPECT_EQ(probe->seen, (Calls{"begin 4 900,300", "drag 4 950,280", "drag 4 960,280", "end 4 960,280"}));
    // Outside the pad nothing is reported.
    tap(5, {100, 100});
    EXPECT_EQ(probe->seen.size(), 4u);
}

TEST_F(UiFixture, ScriptedPressDownAndUpByPath) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");
    auto& player = h.engine().addSystem<engine::ScriptPlayer>();
    std::string err;
    ASSERT_TRUE(
        player.parse("0 down /HUD/Fire\n"
                     "0.05 up /HUD/Fire\n"
                     "0.1 press Jump\n"
                     "0.15 press /HUD/Locked\n"
                     "0.2 press /HUD/Nowhere\n",
                     "t.script", err))
        << err;
    // Runs past the last line, due at 0.2 s.
    h.runFor(0.3);
    EXPECT_EQ(calls(), (Calls{"hold true", "hold false", "ping", "say jump"}));
    ASSERT_EQ(player.failures(), 2);
    EXPECT_NE(player.report()[0].find("t.script:4: press /HUD/Locked: /HUD/Locked is not interactable"),
              std::string::npos)
        << player.report()[0];
    EXPECT_NE(player.report()[1].find("no active object /HUD/Nowhere"), std::string::npos);
}

}  // namespace
