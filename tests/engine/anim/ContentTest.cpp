/*
 * Checks the animation content on disk against what the robot needs from it. Some tests load
 * controllers, clip sets and clips and compare their names, parameters, joints and events with
 * lists kept here. Others play the content through an Animator in the harness, with Recorder
 * noting the hooks that clips call and answering them through onCall. Recorder's call list and
 * callback are static, so the fixture resets them around tests. The last test needs the fetched
 * models and is skipped without them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AssetFiles.h"
#include "engine/anim/Md2Loader.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/core/Describe.h"
#include "engine/core/Paths.h"
#include "tests/engine/anim/AnimFixtures.h"
#include "tests/engine/anim/MechJoints.h"

namespace {

using animtest::Recorder;
namespace fs = std::filesystem;

using animtest::kMechJoints;

// The robot may be running any of these, so each has to offer the full parameter list checked
// below.
const char* kRobotControllers[] = {"baseC", "fly", "baseCWithPersonInHand", "flyWithPersonInHand",
                                   "climb", "swim"};

// Strips the suffix from matching files directly in the anim folder, so "mech.clipset.json" with
// ".clipset.json" gives "mech". A file named just the suffix is left out. The order is whatever
// the directory yields, so callers must not depend on it.
std::vector<std::string> names(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(engine::Paths::content("anim"))) {
        std::string f = e.path().filename().string();
        if (f.size() > suffix.size() && f.ends_with(suffix))
            out.push_back(f.substr(0, f.size() - suffix.size()));
    }
    return out;
}

// Fixture with animation installed in a fresh harness, and robot() to build an animated object on
// demand.
class AnimContent : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerAnimTypes();
        engine::registerType<Recorder>("Recorder");
        engine::installAnim(h.engine());
        // The caches outlive a single test, so they are emptied to make each test load its content
        // anew.
        engine::ClipSet::clearCache();
        engine::AnimatorController::clearCache();
        Recorder::calls.clear();
        Recorder::onCall = nullptr;
    }
    // The callback from robot() holds a raw Animator pointer. It is dropped here, before the
    // harness member is destroyed, so that it can't be called with a dead animator.
    void TearDown() override { Recorder::onCall = nullptr; }

    // The robot as the game drives it: the hooks its clips call do what the robot's code does.
    engine::Animator* robot() {
        auto* o = engine::GameObject::create("Robot");
        o->addComponent<Recorder>();
        auto* a = o->addComponent<engine::Animator>();
        a->setClipSet(engine::ClipSet::find("mech"));
        EXPECT_TRUE(a->setController("baseC"));
        // The controller swap runs from inside a hook call, while the pick-up clip still has two
        // more hooks to deliver.
        Recorder::onCall = [a](const std::string& op) {
            if (op == "pickupAnimHandler") a->setBool("PickUp", false);
            if (op == "ChangeAnimator") a->setController("baseCWithPersonInHand");
        };
        return a;
    }
    testing_support::Harness h;
};

TEST_F(AnimContent, EveryControllerAndClipSetLoadsAndEveryStateClipExists) {
    for (auto& set : names(".clipset.json")) EXPECT_TRUE(engine::ClipSet::find(set)) << set;
    // Kept by hand: a new controller file needs an entry here, or the test stops with a message
    // asking for one. The person controller is listed with two sets, so its clips must exist in
    // both.
    const std::map<std::string, std::vector<std::string>> setsOf = {
        {"baseC", {"mech"}},
        {"fly", {"mech"}},
        {"baseCWithPersonInHand", {"mech"}},
        {"flyWithPersonInHand", {"mech"}},
        {"climb", {"mech"}},
        {"swim", {"mech"}},
        {"person", {"person_male", "person_female"}}};
    for (auto& name : names(".controller.json")) {
        auto c = engine::AnimatorController::find(name);
        ASSERT_TRUE(c) << name;
        auto it = setsOf.find(name);
        ASSERT_NE(it, setsOf.end()) << name << ": say which clip sets this controller plays";
        for (auto& setName : it->second) {
            auto set = engine::ClipSet::find(setName);
            ASSERT_TRUE(set) << setName;
            for (auto& s : c->states)
                for (auto& m : s.motions)
                    EXPECT_TRUE(set->clip(m.clip)) << name << " " << s.fullPath << " plays " << m.clip;
        }
    }
}

TEST_F(AnimContent, RobotControllersOfferTheParametersAndStatesTheRobotUses) {
    using PT = engine::AnimatorController::ParamType;
    const std::pair<const char*, PT> params[] = {
        {"Attack1", PT::Bool}, {"Attack2", PT::Bool}, {"GotHit", PT::Bool}, {"PickUp", PT::Bool},
        {"Jump", PT::Bool},    {"AxisX", PT::Float},  {"AxisY", PT::Float}};
    for (const char* name : kRobotControllers) {
        auto c = engine::AnimatorController::find(name);
        ASSERT_TRUE(c) << name;
        for (auto& [p, type] : params) {
            // A missing parameter gives a negative index, so this is asserted before the index is
            // used.
            int i = c->findParameter(p);
            ASSERT_GE(i, 0) << name << " lacks " << p;
            EXPECT_EQ(c->parameters[size_t(i)].type, type) << name << " " << p;
        }
    }
    auto base = engine::AnimatorController::find("baseC");
    // States inside a group are found by their full path, group name first.
    for (const char* s :
         {"PunchCombo.Punch1", "PunchCombo.Punch2", "KickCombo.Kick1", "KickCombo.Kick2", "PickUp"})
        EXPECT_GE(base->findState(s), 0) << s;
    // The pick-up clip goes on through the swap to the carrying controller.
    EXPECT_GE(engine::AnimatorController::find("baseCWithPersonInHand")->findState("PickUp"), 0);
}

// Joint names are compared with a fixed list, so this runs without the fetched model. The last
// test holds that same list against the real skeleton.
TEST_F(AnimContent, AuthoredRobotClipsTargetTheMechsJointsAndCarryTheHooks) {
    for (auto& e : fs::directory_iterator(engine::Paths::content("anim/clips"))) {
        std::string f = e.path().filename().string();
        if (!f.starts_with("mech_")) continue;
        std::string error;
        auto clip = engine::ClipSet::loadClipFile("anim/clips/" + f, error);
        ASSERT_TRUE(clip) << error;
        for (auto& t : clip->tracks)
            EXPECT_TRUE(kMechJoints.count(t.target)) << f << ": no joint " << t.target;
    }
    auto set = engine::ClipSet::find("mech");
    ASSERT_TRUE(set);
    auto eventsOf = [&](const char* clip) {
        std::vector<std::string> out;
        for (auto& e : set->clip(clip)->events) out.push_back(e.function);
        return out;
    };
    // The order counts as well as the names: the hook that clears PickUp comes before the one that
    // swaps the controller.
    EXPECT_EQ(eventsOf("PickUp"), (std::vector<std::string>{"pickupAnimHandler", "ChangeAnimator",
                                                            "HasPickedUp", "SwitchPersonInHand"}));
    for (const char* land : {"Land", "CarryLand"})
        EXPECT_EQ(eventsOf(land), std::vector<std::string>{"HandleLandingEffect"}) << land;
}

TEST_F(AnimContent, PickingUpSwapsToCarryingAndCallsEachHookOnce) {
    auto* a = robot();
    a->setBool("PickUp", true);
    h.runFor(5);
    // Comparing the whole list catches repeats as well as gaps. The last two hooks come after the
    // swap, so they show that the clip kept playing under the new controller.
    EXPECT_EQ(Recorder::names(), (std::vector<std::string>{"pickupAnimHandler", "ChangeAnimator",
                                                           "HasPickedUp", "SwitchPersonInHand"}));
    EXPECT_EQ(a->runtimeAnimatorController()->name, "baseCWithPersonInHand");
    EXPECT_EQ(a->currentStateName(), "Locomotion");
}

TEST_F(AnimContent, LandingCallsItsHookOnceAndReturnsToLocomotion) {
    auto* a = robot();
    a->setBool("Jump", true);
    // Jump is still held here, and the robot must be in the air before letting go can count as a
    // landing.
    h.runFor(0.5);
    EXPECT_EQ(a->currentStateName(), "Airborne");
    a->setBool("Jump", false);
    h.runFor(2);
    EXPECT_EQ(Recorder::names(), std::vector<std::string>{"HandleLandingEffect"});
    EXPECT_EQ(a->currentStateName(), "Locomotion");
}

TEST_F(AnimContent, HeldPunchRunsIntoTheSecondPunch) {
    auto* a = robot();
    a->setBool("Attack1", true);
    bool second = false;
    // Looks after every step, for at most 240 steps or 4 s, because the second punch is a passing
    // state that a single look at a fixed time could miss.
    for (int i = 0; i < 240 && !second; ++i) {
        h.step(1, 1.0 / 60);
        second = a->currentStateName() == "PunchCombo.Punch2";
    }
    EXPECT_TRUE(second);
}

TEST_F(AnimContent, WithTheFetchedAssetsTheMechSetIsComplete) {
    if (!engine::AssetFiles::exists("assets/models/mech/mech.iqm")) GTEST_SKIP() << "assets not fetched";
    auto set = engine::ClipSet::find("mech");
    ASSERT_TRUE(set);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(set->missingAssets.empty()) << set->missingAssets.front();
    auto model = engine::SkinnedModel::loadShared("assets/models/mech/mech.iqm");
    ASSERT_TRUE(model);
    std::set<std::string> joints;
    for (auto& j : model->skeleton.joints) joints.insert(j.name);
    // Equality works both ways: a joint missing from the model fails, and so does one missing from
    // the list.
    EXPECT_EQ(joints, kMechJoints);
    for (const char* people : {"person_male", "person_female"}) {
        auto s = engine::ClipSet::find(people);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->missingAssets.empty()) << people;
    }
    // Every generic name maps to a fetched file that loads.
    for (const char* f : {"assets/models/people/male1.md2", "assets/models/people/female1.md2",
                          "assets/models/cars/hatchback_wheels.md2", "assets/models/props/bench.md2"}) {
        std::string error;
        EXPECT_TRUE(engine::Md2Loader::loadFile(engine::AssetFiles::resolve(f), error)) << error;
    }
}

}  // namespace
