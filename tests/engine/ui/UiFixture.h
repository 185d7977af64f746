/*
 * Gives UI tests an engine with a 1280x720 screen and lets them read the effects of input back as
 * text. SetUp registers the component types and installs the UI; a test then loads JSON through
 * loadScene, injects input and steps frames, and the bound operations leave their trace in the
 * Probe that calls() looks up. Registration has to come before loading, because scenes name
 * component types by string.
 */
#pragma once
// A HUD-like scene for UI tests: a canvas with a hold button, a key-bound button, a slider and
// a locked button, all bound to a Probe that records each call.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"

namespace ui_test {

struct Probe : engine::Behaviour {
    std::vector<std::string> calls;
    void ping() { calls.push_back("ping"); }
    void hold(bool b) { calls.push_back(std::string("hold ") + (b ? "true" : "false")); }
    void pick(int i) { calls.push_back("pick " + std::to_string(i)); }
    void level(float f) {
        char buf[32];
        // Two fixed decimals make 0.5 read "level 0.50". A text too long for the buffer is cut,
        // not written past its end.
        std::snprintf(buf, sizeof buf, "level %.2f", f);
        calls.push_back(buf);
    }
    void say(std::string s) { calls.push_back("say " + s); }
    void take(engine::GameObject* o) { calls.push_back("take " + (o ? o->path() : std::string("null"))); }
    static void describe(engine::Describe<Probe>& d) {
        // A binding's "op" is matched against these strings, so a new method needs an entry here
        // before JSON can call it.
        d.op("ping", &Probe::ping).op("hold", &Probe::hold).op("pick", &Probe::pick);
        d.op("level", &Probe::level).op("say", &Probe::say).op("take", &Probe::take);
    }
};

// One anchor serves as both minimum and maximum, so size is the element's full size. With anchor
// and pivot [1, 1], size 200 and offset -20 on a canvas 1280 wide, x runs from 1280 - 20 - 200 =
// 1060 to 1260.
inline std::string rect(const char* anchor, const char* pivot, const char* size, const char* offset) {
    return std::string(R"({"type": "UiRect", "anchorMin": )") + anchor + R"(, "anchorMax": )" + anchor +
           R"(, "pivot": )" + pivot + R"(, "size": )" + size + R"(, "offset": )" + offset + "}";
}

// At 1280x720: Fire x 20..220 y 500..700; Jump x 1060..1260 y 500..700; Volume x 440..840 y 20..60;
// Locked x 590..690 y 310..410.
inline std::string hudScene(const std::string& extraChildren = "") {
    const std::string probe = R"("target": "/Receiver", "component": "Probe")";
    // extraChildren goes straight after the last child's brace, so non-empty text must begin with
    // a comma.
    return R"({"objects": [
      {"name": "Receiver", "components": [{"type": "Probe"}]},
      {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 1}],
       "children": [
        {"name": "Fire", "components": [)" +
           rect("[0, 1]", "[0, 1]", "[200, 200]", "[20, -20]") + R"(, {"type": "Image"},
           {"type": "Button", "onDown": {)" +
           probe + R"(, "op": "hold", "arg": true},
                              "onUp": {)" +
           probe + R"(, "op": "hold", "arg": false},
                              "onClick": {)" +
           probe + R"(, "op": "ping"}}]},
        {"name": "Jump", "components": [)" +
           rect("[1, 1]", "[1, 1]", "[200, 200]", "[-20, -20]") + R"(, {"type": "Image"},
           {"type": "Button", "key": "Space", "gamepadButton": "a",
            "onClick": {)" +
           probe + R"(, "op": "say", "arg": "jump"}}]},
        {"name": "Volume", "components": [)" +
           rect("[0.5, 0]", "[0.5, 0]", "[400, 40]", "[0, 20]") + R"(, {"type": "Image"},
           {"type": "Slider", "onValueChanged": {)" +
           probe + R"(, "op": "level", "passValue": true}}]},
        {"name": "Locked", "components": [)" +
           rect("[0.5, 0.5]", "[0.5, 0.5]", "[100, 100]", "[0, 0]") + R"(, {"type": "Image"},
           {"type": "Button", "interactable": false, "onClick": {)" +
           probe + R"(, "op": "ping"}}]})" + extraChildren + R"(
       ]}
    ]})";
}

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerUiTypes();
        engine::registerType<Probe>("Probe");
        engine::Screen::set(1280, 720);
        ui = &engine::installUi(h.engine());
    }
    // The screen size is static state that outlives the fixture, so a size set by a test is put
    // back here.
    void TearDown() override { engine::Screen::set(1280, 720); }

    std::string loadScene(const std::string& json) {
        content.write("scenes/T.scene.json", json);
        return h.load("T");
    }
    // Needs a loaded scene with a Probe on /Receiver. The reference points into that Probe and
    // must not be kept past its life.
    std::vector<std::string>& calls() { return h.component<Probe>("/Receiver")->calls; }
    void tap(int finger, engine::Vec2 p) {
        // Both events go in before the next frame, so the whole tap falls between two frames.
        engine::Input::injectTouchDown(finger, p);
        engine::Input::injectTouchUp(finger, p);
        h.step(2);
    }

    testing_support::Harness h;
    testing_support::TempContent content;
    engine::UiSystem* ui = nullptr;
};

}  // namespace ui_test
