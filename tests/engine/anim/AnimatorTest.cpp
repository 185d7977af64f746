/*
 * Tests the state machine that picks and blends clips, and the reader that turns controller JSON
 * into it. Each clip holds the arm at its own x, from 0 for idle to 60 for pick, so the arm's
 * position shows which clips play and in what mix. The fixture's tests set parameters, step a
 * fixed number of frames and compare the state name, the position or the recorded events. The last
 * two tests build controllers straight from JSON text, without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace {

using animtest::Recorder;

// A single key at time 0 keeps the arm at x for the whole clip, so the length has to be given
// apart. events must be a JSON array, since it is pasted in as it stands.
std::string clipAt(float x, const char* wrap, float length, const char* events = "[]") {
    return std::string(R"({"wrap": ")") + wrap + R"(", "length": )" + std::to_string(length) +
           R"(, "tracks": {"Arm": {"position": [[0, [)" + std::to_string(x) + R"(,0,0]]]}}, "events": )" +
           events + "}";
}

// Transitions without a "duration" switch at once, those with 0.1 cross-fade. PunchCombo is a
// machine within the machine: entering it leads to Punch1, and its states are named by path, such
// as PunchCombo.Punch2. Walk lists its higher threshold first, so the blend must not depend on
// ascending order. Mode2 and Walk have no transitions of their own.
const char* kController = R"({
  "parameters": [{"name": "Attack1", "type": "bool"}, {"name": "Go", "type": "trigger"},
                 {"name": "Speed", "type": "float"}, {"name": "Mode", "type": "int"},
                 {"name": "GotHit", "type": "bool"}, {"name": "PickUp", "type": "bool"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "PunchCombo", "conditions": [{"parameter": "Attack1", "mode": "if"}], "duration": 0.1},
      {"to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]},
      {"to": "Dance", "conditions": [{"parameter": "Go", "mode": "if"}]},
      {"to": "Mode2", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": 2}]},
      {"to": "PickUp", "conditions": [{"parameter": "PickUp", "mode": "if"}]}]},
    {"name": "Run", "clip": "run", "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.5}]}]},
    {"name": "Dance", "clip": "dance", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Mode2", "clip": "idle"},
    {"name": "Walk", "blend": {"parameter": "Speed", "motions": [{"threshold": 1, "clip": "run"}, {"threshold": 0, "clip": "idle"}]}},
    {"name": "Hit", "clip": "hit", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "PickUp", "clip": "pick", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "PunchCombo", "defaultState": "Punch1", "states": [
      {"name": "Punch1", "clip": "punch", "transitions": [
        {"to": "PunchCombo.Punch2", "conditions": [{"parameter": "Attack1", "mode": "if"}], "exitTime": 0.8, "duration": 0.1},
        {"to": "Idle", "exitTime": 0.95, "duration": 0.1}]},
      {"name": "Punch2", "clip": "punch2", "transitions": [{"to": "Idle", "exitTime": 0.9, "duration": 0.1}]}]}],
  "anyState": [{"to": "Hit", "conditions": [{"parameter": "GotHit", "mode": "if"}]}]
})";

// The carrying counterpart: the same pick-up state, then its own idle.
const char* kCarry = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "PickUp", "type": "bool"}, {"name": "Extra", "type": "int", "default": 7}],
  "states": [
    {"name": "CarryIdle", "clip": "run"},
    {"name": "PickUp", "clip": "pick", "transitions": [{"to": "CarryIdle", "exitTime": 1}]}]
})";

class AnimatorComponent : public animtest::AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        content.write("anim/clips/idle.clip.json", clipAt(0, "loop", 1));
        content.write("anim/clips/run.clip.json", clipAt(10, "loop", 1));
        content.write("anim/clips/dance.clip.json", clipAt(20, "once", 0.5f));
        content.write("anim/clips/hit.clip.json", clipAt(30, "once", 0.4f));
        content.write("anim/clips/punch.clip.json",
                      clipAt(40, "once", 1, R"([{"time": 0.5, "function": "PlayAttackSound"}])"));
        content.write("anim/clips/punch2.clip.json", clipAt(50, "once", 1));
        content.write("anim/clips/pick.clip.json", clipAt(60, "once", 1, R"([
            {"time": 0.1, "function": "pickupAnimHandler"}, {"time": 0.3, "function": "ChangeAnimator"},
            {"time": 0.5, "function": "HasPickedUp"}, {"time": 0.6, "function": "SwitchPersonInHand"}])"));
        nlohmann::json set = {{"clips", nlohmann::json::object()}};
        for (const char* n : {"idle", "run", "dance", "hit", "punch", "punch2", "pick"})
            set["clips"][n] = {{"clip", std::string("anim/clips/") + n + ".clip.json"}};
        content.write("anim/test.clipset.json", set.dump());
        content.write("anim/ground.controller.json", kController);
        content.write("anim/carry.controller.json", kCarry);
        root = engine::GameObject::create("Robot");
        arm = engine::GameObject::create("Arm", &root->transform());
        root->addComponent<Recorder>();
        animator = root->addComponent<engine::Animator>();
        animator->setClipSet(engine::ClipSet::find("test"));
        ASSERT_TRUE(animator->setController("ground"));
    }
    float armX() const { return arm->transform().localPosition().x; }
    std::string state() const { return animator->currentStateName(); }

    engine::GameObject* root = nullptr;
    engine::GameObject* arm = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorComponent, ParametersDriveTransitions) {
    struct Case {
        const char* name;
        std::function<void(engine::Animator&)> set;
        const char* expected;
    } cases[] = {
        {"bool", [](engine::Animator& a) { a.setBool("Attack1", true); }, "PunchCombo.Punch1"},
        {"float above", [](engine::Animator& a) { a.setFloat("Speed", 0.8f); }, "Run"},
        {"float below", [](engine::Animator& a) { a.setFloat("Speed", 0.3f); }, "Idle"},
        {"trigger", [](engine::Animator& a) { a.setTrigger("Go"); }, "Dance"},
        {"trigger reset", [](engine::Animator& a) { a.setTrigger("Go"), a.resetTrigger("Go"); }, "Idle"},
        {"int equals", [](engine::Animator& a) { a.setInteger("Mode", 2); }, "Mode2"},
        {"int differs", [](engine::Animator& a) { a.setInteger("Mode", 3); }, "Idle"},
    };
    for (auto& c : cases) {
        // play() brings the machine back even from Mode2, which has no way to Idle; clearing the
        // parameters then keeps a value from the last case from starting a transition.
        animator->play("Idle");
        for (const char* b : {"Attack1", "GotHit", "PickUp"}) animator->setBool(b, false);
        animator->setFloat("Speed", 0);
        animator->setInteger("Mode", 0);
        animator->resetTrigger("Go");
        c.set(*animator);
        // 8 frames are 0.133 s: longer than the 0.1 s fade into Punch1, and shorter than the 0.5 s
        // dance, which would go back to Idle.
        h.step(8, 1.0 / 60);  // past any cross-fade
        EXPECT_EQ(state(), c.expected) << c.name;
    }
}

TEST_F(AnimatorComponent, ATriggerIsUsedUpByItsTransition) {
    animator->setTrigger("Go");
    h.step(1, 1.0 / 60);
    EXPECT_EQ(state(), "Dance");
    // The transition clears the trigger, so returning to Idle at the end of the dance does not
    // start it again.
    EXPECT_FALSE(animator->getBool("Go"));
    h.step(40, 1.0 / 60);  // the half-second dance ends at its exit time
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorComponent, ComboRunsOnOnlyWhileTheAttackIsHeldPastSevenTenths) {
    for (bool held : {false, true}) {
        animator->play("Idle");
        // Attack1 starts the combo in both passes; only the held pass still has it set at 0.8,
        // where Punch1 may go on to Punch2. The other goes to Idle at 0.95.
        animator->setBool("Attack1", true);
        bool sawLatePunch1 = false, sawPunch2 = false;
        for (int i = 0; i < 180; ++i) {
            h.step(1, 1.0 / 60);
            auto s = animator->currentState();
            // What the robot's controller does with its "held" flag.
            if (s.fullPath == "PunchCombo.Punch1" && s.normalizedTime > 0.7) {
                sawLatePunch1 = true;
                // Between 0.7 and 0.8 of a 1 s clip lie about 6 frames, so the flag is cleared
                // before the exit time is reached.
                if (!held) animator->setBool("Attack1", false);
            }
            if (s.fullPath == "PunchCombo.Punch2") {
                sawPunch2 = true;
                // Without this the return to Idle would start the combo over, since Idle leaves on
                // Attack1 alone.
                animator->setBool("Attack1", false);
            }
        }
        EXPECT_TRUE(sawLatePunch1);
        EXPECT_EQ(sawPunch2, held) << "held " << held;
        EXPECT_EQ(state(), "Idle");
        EXPECT_TRUE(animator->currentState().isName("Idle"));
    }
}

TEST_F(AnimatorComponent, ACrossFadeBlendsForItsDuration) {
    animator->setBool("Attack1", true);
    h.step(1, 0.05);  // Idle -> PunchCombo.Punch1 over 0.1 s starts
    EXPECT_TRUE(animator->isInTransition());
    // During a fade the source is still the current state, and the target is reported only as the
    // next one.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->nextState().fullPath, "PunchCombo.Punch1");
    EXPECT_TRUE(animator->nextState().isName("Punch1"));
    h.step(1, 0.05);
    // The fade counts from the frame that started it, so this frame is 0.05 s into 0.1 s: 0.5 * 0
    // + 0.5 * 40 = 20.
    EXPECT_NEAR(armX(), 20, 1e-3);  // half of idle (0), half of punch (40)
    h.step(2, 0.05);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(state(), "PunchCombo.Punch1");
    EXPECT_NEAR(armX(), 40, 1e-3);
}

TEST_F(AnimatorComponent, AnyStateTransitionsInterruptButDoNotRestartThemselves) {
    animator->setFloat("Speed", 1);
    h.step(2, 1.0 / 60);
    ASSERT_EQ(state(), "Run");
    animator->setBool("GotHit", true);
    h.step(1, 1.0 / 60);
    EXPECT_EQ(state(), "Hit");
    // Hit lasts 0.4 s and the 6 frames take 0.1 s. Had the any-state transition entered Hit again,
    // its time would have gone back to the start.
    double before = animator->currentNormalizedTime();
    h.step(6, 1.0 / 60);
    EXPECT_EQ(state(), "Hit");
    EXPECT_GT(animator->currentNormalizedTime(), before);  // not entered again while GotHit stays
}

TEST_F(AnimatorComponent, BlendStateMixesByItsParameter) {
    animator->setFloat("Speed", 0.25f);
    animator->play("Walk");
    h.step(1, 1.0 / 60);
    // Speed 0.25 lies a quarter of the way from idle (threshold 0) to run (threshold 1): 0.75 * 0
    // + 0.25 * 10 = 2.5.
    EXPECT_NEAR(armX(), 2.5f, 1e-3);
    EXPECT_NEAR(animator->currentState().length, 1.0f, 1e-5);
}

TEST_F(AnimatorComponent, SwappingControllersKeepsParametersAndASharedState) {
    animator->setFloat("Speed", 0.4f);
    animator->setBool("Attack1", true);
    auto ground = animator->runtimeAnimatorController();
    ASSERT_TRUE(animator->setController("carry"));
    EXPECT_EQ(state(), "CarryIdle");  // no "Idle" here: the default state
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.4f);
    EXPECT_EQ(animator->getInteger("Extra"), 7);  // new parameters start at their defaults
    animator->setRuntimeAnimatorController(ground);
    // CarryIdle is unknown to this controller, so it falls back to its default as well. No frame
    // has run, so Attack1 has not started the combo yet.
    EXPECT_EQ(state(), "Idle");
    EXPECT_TRUE(animator->getBool("Attack1"));  // kept while the other controller lacked it
    EXPECT_EQ(animator->runtimeAnimatorController()->name, "ground");
}

TEST_F(AnimatorComponent, PickUpHooksRunInOrderAcrossTheControllerSwap) {
    // The swap happens inside an event of the clip that is playing, so the rest of its events have
    // to fire under the new controller. Both controllers have a PickUp state with the same clip,
    // which lets it go on from 0.3 s: the first two events are not repeated and the last two are
    // not lost.
    Recorder::onCall = [this](const std::string& op) {
        if (op == "pickupAnimHandler") animator->setBool("PickUp", false);
        if (op == "ChangeAnimator") animator->setController("carry");
    };
    animator->setBool("PickUp", true);
    engine::Time::setTimeScale(0.3f);
    // 1.2 s of game time at scale 0.3, or 4 s unscaled: past the 1 s clip and its exit to
    // CarryIdle.
    h.runFor(1.2 / 0.3);
    engine::Time::setTimeScale(1);
    EXPECT_EQ(Recorder::names(), (std::vector<std::string>{"pickupAnimHandler", "ChangeAnimator",
                                                           "HasPickedUp", "SwitchPersonInHand"}));
    EXPECT_EQ(animator->runtimeAnimatorController()->name, "carry");
    EXPECT_EQ(state(), "CarryIdle");
}

TEST_F(AnimatorComponent, UnknownOrMistypedParametersAreLoggedOnceAndIgnored) {
    engine::Log::clear();
    for (int i = 0; i < 3; ++i) {
        animator->setBool("NoSuch", true);
        animator->setFloat("Attack1", 1);
    }
    int noSuch = 0, mistyped = 0;
    for (auto& l : engine::Log::lines()) {
        noSuch += l.find("\"NoSuch\" does not exist") != std::string::npos;
        mistyped += l.find("\"Attack1\" is a bool") != std::string::npos;
    }
    // Three rounds of each mistake, yet one line each; the bool written with setFloat() keeps its
    // value.
    EXPECT_EQ(noSuch, 1);
    EXPECT_EQ(mistyped, 1);
    EXPECT_FALSE(animator->getBool("Attack1"));
}

TEST(AnimatorController, FaultyControllersSayWhere) {
    // Each document has one fault, and `where` is the JSON path at which the error text must
    // begin. The fourth, for example, has a transition with neither conditions nor an exit time,
    // so nothing says when to take it.
    struct Case {
        const char* doc;
        const char* where;
    } cases[] = {
        {R"({"states": [{"name": "A", "clip": "a", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "/states/0/transitions/0/to"},
        {R"({"states": [{"name": "A", "clip": "a", "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "if"}]}]}]})",
         "/states/0/transitions/0/conditions/0/parameter"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A", "clip": "a", "transitions": [
            {"to": "A", "conditions": [{"parameter": "f", "mode": "if"}]}]}]})",
         "/states/0/transitions/0/conditions/0/mode"},
        {R"({"states": [{"name": "A", "clip": "a", "transitions": [{"to": "A"}]}]})",
         "/states/0/transitions/0"},
        {R"({"states": [{"name": "A", "clip": "a"}, {"name": "A", "clip": "b"}]})", "/states/1/name"},
        {R"({"states": [{"name": "A"}]})", "/states/0"},
        {R"({"parameters": [{"name": "x", "type": "double"}], "states": [{"name": "A", "clip": "a"}]})",
         "/parameters/0/type"},
        {R"({"states": [{"name": "M", "defaultState": "Z", "states": [{"name": "B", "clip": "b"}]}]})",
         "/states/0/defaultState"},
        {R"({"states": [{"name": "A", "clip": "a"}], "anyState": [{"to": "Q", "exitTime": 0.5}]})",
         "/anyState/0/to"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::AnimatorController::fromJson("t", nlohmann::json::parse(c.doc), error)) << c.doc;
        // rfind() with position 0 matches only at the start, so the test asks for a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.doc << "\n-> " << error;
    }
}

TEST(AnimatorController, MachinesEnterTheirDefaultState) {
    std::string error;
    auto c = engine::AnimatorController::fromJson("t", nlohmann::json::parse(R"({
        "states": [{"name": "Top", "clip": "a", "transitions": [{"to": "Outer", "exitTime": 1}]},
                   {"name": "Outer", "defaultState": "Inner", "states": [
                      {"name": "First", "clip": "a"},
                      {"name": "Inner", "states": [{"name": "Deep", "clip": "a"}]}]}]})"),
                                                  error);
    ASSERT_TRUE(c) << error;
    // The document names no default at the top, so the first state listed is used.
    EXPECT_EQ(c->states[size_t(c->defaultState)].fullPath, "Top");
    // A transition to a machine ends at a state with a clip: Outer names Inner as its default, and
    // Inner, without a default, gives its first state, Deep.
    EXPECT_EQ(c->states[size_t(c->states[0].transitions[0].target)].fullPath, "Outer.Inner.Deep");
}

}  // namespace
