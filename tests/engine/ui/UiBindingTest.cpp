/*
 * Clicks a button whose onClick binding comes from JSON and checks which operation runs on the
 * bound component, or which error the scene load gives when the binding cannot be resolved.
 * sceneWithButton pastes a binding into a small scene, and the fixture's loadScene loads it and
 * returns the error text, empty on success. The successful cases then press and release the button
 * and read the call from the Probe's list.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

using ui_test::UiFixture;

namespace {

// The binding is pasted in as it is, so it must itself be valid JSON: one object or an array of
// them. The order of objects and components matters, because the expected error paths count
// positions: HUD is objects/1 and the Button is components/2.
std::string sceneWithButton(const std::string& binding) {
    return R"({"objects": [
      {"name": "Receiver", "components": [{"type": "Probe"}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button", "onClick": )" +
           binding + R"(}]}]}]})";
}

TEST_F(UiFixture, EveryKindOfArgumentReachesItsOperation) {
    struct Case {
        const char* binding;
        const char* call;
    };
    // Leaving out "component" lets the operation name select the component. The whole number 3
    // must still arrive as a float, recorded as 3.00.
    const Case cases[] = {
        {R"({"target": "/Receiver", "component": "Probe", "op": "ping"})", "ping"},
        {R"({"target": "/Receiver", "op": "hold", "arg": false})", "hold false"},
        {R"({"target": "/Receiver", "op": "pick", "arg": 2})", "pick 2"},
        {R"({"target": "/Receiver", "op": "level", "arg": 0.5})", "level 0.50"},
        {R"({"target": "/Receiver", "op": "level", "arg": 3})", "level 3.00"},
        {R"({"target": "/Receiver", "op": "say", "arg": "hi"})", "say hi"},
        {R"({"target": "/Receiver", "component": "Probe", "op": "take", "arg": "/HUD/B"})", "take /HUD/B"},
        {R"({"target": "/Receiver", "component": "Probe", "op": "take", "arg": null})", "take null"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(loadScene(sceneWithButton(c.binding)), "") << c.binding;
        // No frame runs between the click and the check, so the call has to happen inside press or
        // release. The one-element comparison also catches a doubled call.
        h.component<engine::Button>("/HUD/B")->press(0);
        h.component<engine::Button>("/HUD/B")->release(0, true);
        EXPECT_EQ(calls(), (std::vector<std::string>{c.call})) << c.binding;
    }
}

TEST_F(UiFixture, ABindingThatCannotWorkFailsTheLoadWithItsPlace) {
    struct Case {
        const char* binding;
        // Suffix added to the onClick path. Empty means the error belongs to the binding as a
        // whole, and "/1" is the second element of an array.
        const char* where;
        const char* what;
    };
    const std::string base = "/objects/1/children/0/components/2/onClick";
    const Case cases[] = {
        {R"({"target": "/Receiver", "component": "Probe", "op": "fly"})", "/op",
         "Probe has no operation \"fly\""},
        {R"({"target": "/Receiver", "component": "Nobody", "op": "ping"})", "/component",
         "unknown component type"},
        {R"({"target": "/Receiver", "component": "Probe", "op": "hold", "arg": "yes"})", "/arg",
         "takes bool, \"arg\" is string"},
        {R"({"target": "/Receiver", "component": "Probe", "op": "pick"})", "", "takes int; give \"arg\""},
        {R"({"target": "/Receiver", "component": "Probe", "op": "ping", "arg": 1})", "/arg",
         "takes no argument"},
        {R"({"target": "/Receiver", "component": "Probe", "op": "say", "passValue": true})", "",
         "passValue needs an operation taking a float"},
        {R"({"target": "/HUD", "component": "Probe", "op": "ping"})", "/target", "has no Probe component"},
        {R"({"target": "/Receiver", "op": "jump"})", "/target", "no component with operation \"jump\""},
        {R"({"target": "/Gone", "op": "ping"})", "/target", "dangling reference"},
        {R"({"target": "/Receiver", "op": "ping", "when": 1})", "/when", "unknown key"},
        {R"([{"target": "/Receiver", "op": "ping"}, {"op": "ping"}])", "/1", "needs a \"target\""},
    };
    for (const Case& c : cases) {
        std::string err = loadScene(sceneWithButton(c.binding));
        // The colon closes the path, so an error reported deeper than expected does not match.
        EXPECT_NE(err.find("T.scene.json: " + base + c.where + ":"), std::string::npos) << c.binding << "\n"
                                                                                        << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << c.binding << "\n" << err;
    }
}

TEST_F(UiFixture, ABindingWhoseTargetIsGoneIsLoggedAndSkipped) {
    ASSERT_EQ(
        loadScene(sceneWithButton(
            R"([{"target": "/Receiver", "op": "ping"}, {"target": "/HUD/B", "component": "Button", "op": "setInteractable", "arg": false}])")),
        "");
    engine::Destroy(h.find("/Receiver"));
    // A frame passes first, so the click meets an object destroyed in an earlier frame.
    h.step();
    auto* b = h.component<engine::Button>("/HUD/B");
    b->press(0);
    b->release(0, true);
    EXPECT_TRUE(engine::Log::contains("its target object is gone; call skipped"));
    EXPECT_FALSE(b->interactable);  // the binding after the broken one still ran
}

}  // namespace
