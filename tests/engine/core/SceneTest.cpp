/*
 * Drives scene loading from JSON files in a temporary content folder to live objects. Scenes are
 * loaded at once with h.load, at the end of a frame with SceneManager::load, or in the background
 * with loadAsync; the tests then inspect objects, errors and the shared journal. A background load
 * parses on another thread, preloads components over several frames and swaps last, so waiting for
 * it takes real time as well as simulated frames. A failed load must leave the running scene as it
 * was. Prefabs are read into a cache and serve as templates that are copied but never woken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/Harness.h"

using coretest::journal;
using coretest::Probe;
using engine::GameObject;

namespace {

// Something static that must outlive every scene change.
struct Survivor {
    static inline int counter = 0;
};

// Holds each way to write a reference: a path, an "#id" and null. World points at Door, which
// appears later in the file, so references can be resolved only after the objects exist. It has
// five Probes: world, door, hidden and one per crate. Crate B changes the label of the Probe its
// prefab brings and does not add another.
const char* kLevel = R"({
  "objects": [
    { "name": "World", "tag": "Finish", "layer": 5, "position": [1, 2, 3],
      "components": [ { "type": "Probe", "label": "world", "speed": 2.5, "target": "/World/Door",
                        "targetTransform": "#door", "peer": "/World/Door", "list": ["/World", "#door", null],
                        "recordUpdates": false } ],
      "children": [
        { "name": "Door", "id": "door", "active": true,
          "components": [ { "type": "Probe", "label": "door", "recordUpdates": false } ] },
        { "name": "Hidden", "active": false,
          "components": [ { "type": "Probe", "label": "hidden", "enabled": false } ] }
      ] },
    { "prefab": "Crate", "name": "Crate A", "position": [5, 0, 0] },
    { "prefab": "Crate", "name": "Crate B", "components": [ { "type": "Probe", "label": "crate b" } ] }
  ]
})";

// Ids here belong to the prefab: "#lid" and "#root" mean the lid and root of whichever instance is
// being built, so two crates in one scene do not clash.
const char* kCrate = R"({
  "object": { "name": "Crate", "id": "root",
    "components": [ { "type": "Probe", "label": "crate", "recordUpdates": false, "target": "#lid",
                      "peer": "#root" } ],
    "children": [ { "name": "Lid", "id": "lid" } ] }
})";

// Steps frames, with real time for the parsing thread, until the background load is done.
int framesUntilDone(testing_support::Harness& h, const engine::AsyncLoad& op) {
    // Gives up after 5000 frames, at least five real seconds, so a stuck load fails the test
    // instead of hanging it. Callers must still check isDone().
    int frames = 0;
    for (; frames < 5000 && !op.isDone(); ++frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.step();
    }
    return frames;
}

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before any load, because the files refer to Probe by its registered name.
        coretest::registerProbeTypes();
        journal().clear();
        content.write("scenes/Level.scene.json", kLevel);
        content.write("prefabs/Crate.prefab.json", kCrate);
        content.write("scenes/Empty.scene.json", R"({"objects": []})");
    }
    // Declared before the harness, so it is destroyed after it: the folder exists for as long as
    // the engine can read from it.
    testing_support::TempContent content;
    testing_support::Harness h;
};

TEST_F(Scenes, LoadBuildsObjectsFieldsAndReferences) {
    // The helper returns the error text, so an empty string means success.
    ASSERT_EQ(h.load("Level"), "");
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
    auto* world = h.find("/World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->tag(), "Finish");
    EXPECT_EQ(world->layer(), 5);
    EXPECT_EQ(world->transform().position(), (engine::Vec3{1, 2, 3}));
    auto* p = world->getComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    auto* door = h.find("/World/Door");
    EXPECT_EQ(p->target.get(), door);
    // The same object can fill fields of different types: a Transform reference gets its
    // transform, and a Probe reference the Probe found on it.
    EXPECT_EQ(p->targetTransform.get(), &door->transform());
    EXPECT_EQ(p->peer.get(), door->getComponent<Probe>());
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), world);
    EXPECT_EQ(p->list[1].get(), door);
    // A null entry keeps its place in the list, so positions match the file.
    EXPECT_EQ(p->list[2].get(), nullptr);
    EXPECT_FALSE(h.find("/World/Hidden")->activeSelf());
    EXPECT_FALSE(h.find("/World/Hidden")->getComponent<Probe>()->enabled());
    // Reads through the type's described fields, the same route the loader takes to set them.
    EXPECT_EQ(h.field("/World", "Probe", "label"), nlohmann::json("world"));
}

TEST_F(Scenes, PrefabInstancesGetTheirOwnIdsAndOverrides) {
    ASSERT_EQ(h.load("Level"), "");
    auto* a = h.find("/Crate A");
    auto* b = h.find("/Crate B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform().position().x, 5);
    auto* pa = a->getComponent<Probe>();
    auto* pb = b->getComponent<Probe>();
    EXPECT_EQ(pa->label, "crate");
    EXPECT_EQ(pb->label, "crate b") << "the instance changes the prefab's component";
    // A component entry of a type the prefab already has is merged into that component: the label
    // changes, while target and peer stay as the prefab set them.
    EXPECT_EQ(b->getComponents<Probe>().size(), 1u);
    EXPECT_EQ(pa->target.get(), a->findChild("Lid")) << "ids resolve inside each instance";
    EXPECT_EQ(pb->target.get(), b->findChild("Lid"));
    // "#root" names an object, but the field wants a Probe, so it resolves to the one on this
    // instance's root.
    EXPECT_EQ(pa->peer.get(), pa);
}

TEST_F(Scenes, APrefabFileIsReadOncePerRun) {
    ASSERT_EQ(h.load("Level"), "");
    // Spoiling the file on disk changes nothing for placements and spawning until the cache is
    // cleared; then the spoiled file is read and reported.
    content.write("prefabs/Crate.prefab.json", "{ not json");
    ASSERT_EQ(h.load("Level"), "");
    EXPECT_NE(h.find("/Crate B"), nullptr);
    EXPECT_NE(engine::Prefabs::get("Crate"), nullptr);
    engine::Prefabs::clear();
    EXPECT_NE(h.load("Level").find("Crate.prefab.json: line 1"), std::string::npos);
}

TEST_F(Scenes, ReloadDestroysEveryObjectAndKeepsStaticState) {
    ASSERT_EQ(h.load("Level"), "");
    h.step();
    // A Ref and not a pointer, so the test can ask whether the old object is gone after the
    // change.
    engine::Ref<GameObject> world(h.find("/World"));
    Survivor::counter = 41;
    journal().clear();
    // Only files the request. Swapping right away would destroy objects whose code may still be
    // running in this frame.
    engine::SceneManager::load("Level");
    EXPECT_EQ(h.find("/World"), world.get()) << "the change waits for the frame's end";
    h.step();
    EXPECT_FALSE(world) << "old objects are gone";
    EXPECT_NE(h.find("/World"), nullptr) << "new ones are there";
    // From 41 to 42: a scene change does not reset the program's static data.
    EXPECT_EQ(++Survivor::counter, 42);
    auto& j = journal();
    auto count = [&](const std::string& s) { return std::count(j.begin(), j.end(), s); };
    EXPECT_EQ(count("world.onDisable"), 1);
    EXPECT_EQ(count("world.onDestroy"), 1);
    EXPECT_EQ(count("door.onDestroy"), 1);
    // Hidden was inactive from the start, and onDestroy is owed only to components that had their
    // awake.
    EXPECT_EQ(count("hidden.onDestroy"), 0) << "never awake, so never destroyed as such";
    EXPECT_EQ(count("world.awake"), 1) << "the new scene's objects woke";
    // Every old object's onDestroy comes before any new object's awake.
    auto lastDestroy = std::find(j.rbegin(), j.rend(), "crate b.onDestroy");
    auto firstAwake = std::find(j.begin(), j.end(), "world.awake");
    // base() of a reverse iterator points one past the match, so the left side is the destroy's
    // index plus one, and the right side adds one to match. A destroy at 10 and an awake at 14
    // compare as 11 < 15.
    EXPECT_LT(std::distance(j.begin(), lastDestroy.base()), std::distance(j.begin(), firstAwake) + 1);
}

TEST_F(Scenes, LoadAsyncReportsProgressAndSwapsAtAFrameEnd) {
    ASSERT_EQ(h.load("Empty"), "");
    // The returned handle is shared with the scene manager and is how the caller follows the load.
    auto op = engine::SceneManager::loadAsync("Level");
    EXPECT_FALSE(op->isDone());
    // The parse runs on another thread: give it real time, not just frames.
    framesUntilDone(h, *op);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
}

TEST_F(Scenes, ABackgroundLoadPreloadsOverFramesWhileTheOldSceneKeepsRunning) {
    content.write(
        "scenes/Ticker.scene.json",
        R"({"objects": [{"name": "Ticker", "components": [{"type": "Probe", "label": "ticker"}]}]})");
    ASSERT_EQ(h.load("Ticker"), "");
    h.step();
    engine::Ref<GameObject> ticker(h.find("/Ticker"));
    // No time for it in any frame: one component per frame, whatever the machine's speed.
    h.engine().sceneManager().sliceBudget = {};
    journal().clear();
    auto op = engine::SceneManager::loadAsync("Level");
    framesUntilDone(h, *op);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FALSE(ticker) << "swapped in the end";

    auto& j = journal();
    std::vector<size_t> preloads, oldUpdates;
    // Positions in the journal stand in for time: one list for the preloads, one for the old
    // scene's updates, compared below.
    for (size_t i = 0; i < j.size(); ++i) {
        if (j[i].ends_with(".preload")) preloads.push_back(i);
        if (j[i] == "ticker.update") oldUpdates.push_back(i);
    }
    // World, door, hidden and the two crates. Hidden counts because preload does not depend on
    // being active or enabled.
    ASSERT_EQ(preloads.size(), 5u) << "every component, the inactive one's too";
    auto firstAwake = std::find(j.begin(), j.end(), "world.awake") - j.begin();
    auto oldDestroy = std::find(j.begin(), j.end(), "ticker.onDestroy") - j.begin();
    // The cast keeps the comparison signed, since a difference of iterators is signed and the
    // stored indices are not.
    EXPECT_LT(static_cast<long>(preloads.back()), oldDestroy) << "all preloaded before the swap";
    // The old scene is fully destroyed before the new one wakes, so their lives never overlap.
    EXPECT_LT(oldDestroy, firstAwake);
    // The old scene played a frame between each two preloads.
    for (size_t k = 1; k < preloads.size(); ++k)
        EXPECT_TRUE(std::any_of(oldUpdates.begin(), oldUpdates.end(),
                                [&](size_t u) { return u > preloads[k - 1] && u < preloads[k]; }))
            << "no frame between preload " << k - 1 << " and " << k;
}

// Work a system keeps for a scene being loaded (a GPU warm-up): `steps` calls before it is done.
struct SlowPreparer : engine::System {
    int steps = 3;
    // Returns true once the work is finished: starting from 3 it answers false, false, true. It
    // ignores the deadline and does one step per call, so the count of journal entries equals the
    // count of calls.
    bool preloadStep(std::chrono::steady_clock::time_point) override {
        journal().push_back("preparer.step");
        return --steps <= 0;
    }
    engine::FrameOrder order() const override { return engine::FrameOrder::Render; }
};

TEST_F(Scenes, ALoadPreparesTheTemplatesItSpawnsFromAndWaitsForTheSystemsWork) {
    // The scene spawns rockets; a rocket spawns its blast: both are drawn first in play.
    content.write("prefabs/Rocket.prefab.json", R"({"object": {"name": "Rocket",
        "components": [{"type": "Probe", "label": "rocket", "target": "prefab:Blast"}]}})");
    // Blast is reached only through Rocket's reference, so preparing what the scene itself names
    // is not enough; the search has to go on through each template found.
    content.write("prefabs/Blast.prefab.json",
                  R"({"object": {"name": "Blast", "components": [{"type": "Probe", "label": "blast"}]}})");
    content.write("scenes/Launcher.scene.json", R"({"objects": [{"name": "Launcher",
        "components": [{"type": "Probe", "label": "launcher", "target": "prefab:Rocket"}]}]})");
    auto& preparer = h.engine().addSystem<SlowPreparer>();
    h.engine().sceneManager().sliceBudget = {};
    journal().clear();
    auto op = engine::SceneManager::loadAsync("Launcher");
    framesUntilDone(h, *op);
    ASSERT_TRUE(op->isDone());
    auto& j = journal();
    // A missing entry gives the journal's length, which is larger than any index, so an absent
    // preload fails the comparison below. The journal is held by reference, so both names stay
    // valid after it is cleared.
    auto at = [&](const std::string& what) { return std::find(j.begin(), j.end(), what) - j.begin(); };
    for (const char* what : {"launcher.preload", "rocket.preload", "blast.preload"})
        EXPECT_LT(at(what), at("preparer.step")) << what << " before the system's work";
    EXPECT_EQ(std::count(j.begin(), j.end(), "preparer.step"), 3) << "a step per frame until done";
    // Turns the reverse iterator into the index of the last step. With ten entries and the last
    // match at 7, rend minus the iterator is 8, less one is 7.
    EXPECT_LT(j.rend() - std::find(j.rbegin(), j.rend(), "preparer.step") - 1, at("launcher.awake"))
        << "swapped in once the work was done";
    EXPECT_EQ(std::count(j.begin(), j.end(), "rocket.awake"), 0) << "a template never wakes";

    // A load at once prepares the same way only when asked (a window's runs), at once.
    for (bool asked : {false, true}) {
        // With the flag off, neither preload nor preloadStep runs; with it on, both finish inside
        // the single load call, without frames in between.
        h.engine().sceneManager().preloadInLoadNow = asked;
        // Set anew for each load, as the background load above counted it down to 0.
        preparer.steps = 2;
        journal().clear();
        ASSERT_EQ(h.load("Launcher"), "");
        EXPECT_EQ(std::count(j.begin(), j.end(), "blast.preload"), asked ? 1 : 0) << asked;
        EXPECT_EQ(std::count(j.begin(), j.end(), "preparer.step"), asked ? 2 : 0) << asked;
    }
    // Asked for within a frame, the work gets its slice (none here) and the scene comes anyway.
    preparer.steps = 1000;
    journal().clear();
    // The flag is still on from the loop's last round. With a zero budget the system gets one call
    // out of the 1000 it wants, and the scene is swapped in that same frame.
    engine::SceneManager::load("Launcher");
    h.step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "preparer.step"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "launcher.awake"), 1);
}

TEST_F(Scenes, ABackgroundLoadOfAFaultyFileLeavesTheSceneAndWhatWasHalfMadeNeverWakes) {
    // Well-formed JSON with an unknown component type, so it gets through the parser and fails
    // only when the objects are built.
    content.write("scenes/Bad.scene.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    ASSERT_EQ(h.load("Level"), "");
    auto bad = engine::SceneManager::loadAsync("Bad");
    framesUntilDone(h, *bad);
    EXPECT_TRUE(bad->failed());
    // The failure shows on the handle and in lastError(), while the current scene and its name
    // stay.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
    ASSERT_TRUE(engine::SceneManager::lastError());
    EXPECT_NE(engine::SceneManager::lastError()->text().find("Nope"), std::string::npos);

    // A load still preloading when the engine goes is dropped with it: never awake, never destroyed.
    h.engine().sceneManager().sliceBudget = {};
    journal().clear();
    auto op = engine::SceneManager::loadAsync("Level");
    // Stops at the first journal entry. At one component a frame, five components cannot be
    // through yet, so the load is still open when the engine goes away.
    for (int i = 0; i < 5000 && journal().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.step();
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(
        std::count_if(journal().begin(), journal().end(), [](auto& s) { return s.ends_with(".awake"); }), 0);
}

TEST_F(Scenes, AHeldLoadIsMadeReadyButSwapsOnlyOnceAllowedAndWakesOnce) {
    content.write(
        "scenes/Ticker.scene.json",
        R"({"objects": [{"name": "Ticker", "components": [{"type": "Probe", "label": "ticker"}]}]})");
    ASSERT_EQ(h.load("Ticker"), "");
    journal().clear();
    // The second argument holds the load back: it prepares as usual, then waits for allowSwap().
    auto op = engine::SceneManager::loadAsync("Level", false);
    auto& j = journal();
    auto count = [&](const std::string& what) { return std::count(j.begin(), j.end(), what); };
    // Crate B is the last object in the file, so its preload marks the point where all the others
    // are done.
    for (int i = 0; i < 5000 && count("crate b.preload") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.step();
    }
    ASSERT_EQ(count("crate b.preload"), 1) << "made ready while held";
    // Far more frames than the swap would need, to show that it waits for permission and not for
    // work.
    for (int i = 0; i < 30; ++i) h.step();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Ticker") << "the old scene goes on";
    EXPECT_EQ(count("world.awake"), 0) << "nothing of the held scene woke";

    // Only lifts the hold; the swap itself comes at the end of the next frame.
    op->allowSwap();
    h.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
    // Gives start time to run, and would expose any second awake or start.
    for (int i = 0; i < 5; ++i) h.step();
    for (const char* once : {"world.awake", "world.start", "door.awake", "crate b.awake", "crate b.start"})
        EXPECT_EQ(count(once), 1) << once;
    EXPECT_EQ(count("crate b.preload"), 1) << "prepared once";

    // Its asker gone (the splash replaced first), a held load is dropped and blocks no other.
    auto orphan = engine::SceneManager::loadAsync("Ticker", false);
    // Real time for the parsing thread, so that the held load is probably ready, and waiting, when
    // it is given up.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.step();
    }
    // Letting go of the last outside handle is the way to cancel. The manager notices on its next
    // frame and removes the load from its queue.
    orphan.reset();
    h.step();
    EXPECT_TRUE(h.engine().sceneManager().async.empty());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
    auto next = engine::SceneManager::loadAsync("Empty");
    framesUntilDone(h, *next);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
}

// One faulty file and what its error must contain. `file` defaults to the scene, and the cases
// where the fault lies in a prefab name that prefab instead.
struct BadFile {
    const char* what;
    std::string text;
    const char* path;     // expected place in the error
    const char* message;  // expected words in the error
    const char* file = "Bad.scene.json";
};

TEST_F(Scenes, MalformedFilesGiveOneClearErrorAndTheSceneStays) {
    // Places are written as a path through the JSON with indices from 0, so
    // "/objects/0/components/0/list/1" is the second list entry of the first component. The number
    // cases differ in kind: 1e999 does not fit a double; 1e39 does, but exceeds a float's limit of
    // about 3.4e38; and 4294967296 is 2 to the power 32, which cut to 32 bits would become layer 0
    // and pass the range check.
    const BadFile cases[] = {
        {"bad JSON", "{\n  \"objects\": [\n    { \"name\": \"A\", }\n  ]\n}", "line 3, column", "bad JSON"},
        {"not a scene", R"({"things": []})", "/", "\"objects\" list"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
         "/objects/0/components/0/sped", "unknown field \"sped\" of Probe"},
        {"wrong type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "speed": "fast"}]}]}]})",
         "/objects/0/children/0/components/0/speed", "expected float, got string"},
        {"wrong type in a list", R"({"objects": [{"components": [{"type": "Probe", "list": ["/A", 3]}]}]})",
         "/objects/0/components/0/list/1", "expected reference"},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/A/Gone"}]}]})",
         "/objects/0/components/0/target", "dangling reference: no object at /A/Gone"},
        {"dangling id", R"({"objects": [{"components": [{"type": "Probe", "peer": "#nobody"}]}]})",
         "/objects/0/components/0/peer", "no object with id \"nobody\""},
        {"reference to the wrong component",
         R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "peer": "/A"}]}]})",
         "/objects/1/components/0/peer", "has no component"},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour",
         "unknown key"},
        {"unknown scene key", R"({"generated": "by a tool", "objects": [], "colour": 1})", "/colour",
         "unknown key"},
        {"generator marker that is not text", R"({"generated": true, "objects": []})", "/generated",
         "expected text"},
        {"layer out of range", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "0 to 31"},
        {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", "Ghost.prefab.json", "cannot read",
         "Ghost.prefab.json"},
        {"number beyond a double",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e999}]}]})",
         "/objects/0/components/0/speed", "beyond the range of a double"},
        {"number beyond a double in a list", R"({"objects": [{"position": [0, 0, -2e400]}]})",
         "/objects/0/position/2", "beyond the range of a double"},
        {"number beyond a float", R"({"objects": [{"components": [{"type": "Probe", "speed": 1e39}]}]})",
         "/objects/0/components/0/speed", "out of range for float"},
        {"integer that would wrap to a valid layer", R"({"objects": [{"layer": 4294967296}]})",
         "/objects/0/layer", "out of range for int"},
        {"duplicate key", R"({"objects": [{"name": "A", "layer": 1, "name": "B"}]})", "/objects/0/name",
         "\"name\" appears twice"},
        {"nesting past any sane depth",
         "{\"objects\": " + std::string(300, '[') + std::string(300, ']') + "}", "/objects/0/0",
         "nested deeper"},
        {"unknown top-level key in a prefab", R"({"objects": [{"prefab": "Odd"}]})", "/colour", "unknown key",
         "Odd.prefab.json"},
        {"prefab path naming a folder", R"({"objects": [{"prefab": "Folder"}]})", "Folder.prefab.json",
         "is a folder", "Folder.prefab.json"},
    };
    // The scene using it is correct, so the error has to name the prefab file and a place inside
    // that file.
    content.write("prefabs/Odd.prefab.json", R"({"object": {"name": "O"}, "colour": 1})");
    // A folder with a prefab's file name: the path exists, so a test for existence alone would not
    // catch it.
    std::filesystem::create_directories(content.dir() + "/prefabs/Folder.prefab.json");
    // A good scene has to be running first, or there would be nothing for the failed loads to
    // preserve.
    ASSERT_EQ(h.load("Level"), "");
    engine::Ref<GameObject> world(h.find("/World"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        content.write("scenes/Bad.scene.json", c.text);
        // Emptied for each case, so the check below cannot be met by an earlier case's message.
        engine::Log::clear();
        engine::SceneManager::load("Bad");
        h.step();
        auto err = engine::SceneManager::lastError();
        // Stops here when there is no error, since the next line reads through it.
        ASSERT_TRUE(err.has_value());
        std::string text = err->text();
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
        EXPECT_TRUE(engine::Log::contains(text)) << "the error is logged";
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level");
        // The name alone could match after a reload; the Ref proves that it is still the very same
        // object.
        EXPECT_TRUE(world) << "the running scene stays";
    }
}

// Building Loop needs a Loop inside it, and so on without end, so the loader must recognise a
// prefab that is already being expanded and report it.
TEST_F(Scenes, PrefabThatContainsItselfIsAnError) {
    content.write("prefabs/Loop.prefab.json",
                  R"({"object": {"name": "L", "children": [{"prefab": "Loop"}]}})");
    content.write("scenes/Loop.scene.json", R"({"objects": [{"prefab": "Loop"}]})");
    std::string err = h.load("Loop");
    EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
}

TEST_F(Scenes, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    ASSERT_EQ(h.load("Level"), "");
    auto* world = h.find("/World");
    auto* crate = h.find("/Crate A");
    auto* p = crate->getComponent<Probe>();
    // One reference out of the crate and one into it, so a single copy shows both rules in the
    // same list.
    p->list = {engine::Ref<GameObject>(world), engine::Ref<GameObject>(crate->findChild("Lid"))};
    // The position given replaces the source's: Crate A stands at x = 5, the copy at (0, 10, 0).
    GameObject* copy = engine::Instantiate(*crate, {0, 10, 0}, engine::Quat::identity());
    ASSERT_NE(copy, crate);
    auto* cp = copy->getComponent<Probe>();
    EXPECT_EQ(cp->target.get(), copy->findChild("Lid")) << "inside: the copy's own child";
    EXPECT_EQ(cp->peer.get(), cp) << "inside: the copy's own component";
    EXPECT_EQ(cp->list[0].get(), world) << "outside: kept";
    EXPECT_EQ(cp->list[1].get(), copy->findChild("Lid"));
    EXPECT_EQ(cp->label, "crate");
    EXPECT_EQ(copy->transform().position().y, 10);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The copy keeps the source's name, so afterwards two roots are called "Crate A" and only the
    // pointer tells them apart.
    EXPECT_EQ(cp->gameObject().name(), "Crate A");
}

TEST_F(Scenes, SpawningFromAPrefabReferenceUnderAParent) {
    content.write("scenes/Spawner.scene.json", R"({"objects": [
        {"name": "Spawner", "position": [10, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "label": "spawner", "target": "prefab:Crate"}]}]})");
    ASSERT_EQ(h.load("Spawner"), "");
    auto* spawner = h.find("/Spawner");
    // A "prefab:" reference gives the shared template object itself, not a copy placed in the
    // scene.
    GameObject* tmpl = spawner->getComponent<Probe>()->target.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "a prefab never wakes";
    journal().clear();
    // The position is in world space even under a parent. Read as local, (0, 0, 5) turned by the
    // spawner's 90 degrees would end at x = 15; the world position must stay (10, 0, 5).
    auto* made = engine::Instantiate(*tmpl, {10, 0, 5}, engine::Quat::identity(), &spawner->transform());
    EXPECT_EQ(made->parent(), spawner);
    auto wp = made->transform().position();
    EXPECT_NEAR(wp.x, 10, 1e-4);
    EXPECT_NEAR(wp.z, 5, 1e-4);
    // The copy wakes inside Instantiate, although its template never does; start is missing
    // because it waits for the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"crate.awake", "crate.onEnable"}));
    // The template is shared by every later spawn, so the request is turned down and logged.
    engine::Destroy(tmpl);
    h.step();
    EXPECT_TRUE(engine::Log::contains("destroy refused")) << "prefabs are not destroyed by game code";
}

TEST_F(Scenes, ComponentCloneViaInstantiate) {
    ASSERT_EQ(h.load("Level"), "");
    auto* door = h.find("/World/Door")->getComponent<Probe>();
    // Copying a component copies its whole object and returns the matching component on the copy,
    // so the caller keeps the type it passed in.
    Probe* copy = engine::Instantiate(*door, {0, 0, 0}, engine::Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, door);
    EXPECT_EQ(copy->label, "door");
    // The source sits under World, but no parent was passed, so the copy becomes a root.
    EXPECT_EQ(copy->gameObject().parent(), nullptr);
}

}  // namespace
