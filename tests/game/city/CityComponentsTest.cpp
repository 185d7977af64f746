/*
 * Tests city scene components by writing small scene files to temporary content, loading them
 * through a harness, running frames or seconds, and then reading the objects back. The base
 * fixture registers the types that the scenes name, which has to happen before a load. A derived
 * fixture adds sky materials and a weather scene builder. Some results depend on global state,
 * namely the time scale, the random seed, the render settings and the current level, so tests set
 * these before the part that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "game/city/CityTypes.h"
#include "game/city/SelfDisable.h"
#include "game/city/Spawner.h"
#include "game/city/WeatherSystem.h"
#include "game/state/GameConstants.h"
#include "kits/waypoint/WaypointTypes.h"
#include "tests/support/Harness.h"

namespace {

// The content folder is declared before the harness, so it is destroyed after it and the files
// outlive the scene loaded from them.
class CityParts : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        kits::registerWaypointTypes();
        registerCityTypes();
    }
    // The time scale is global; without this, a test that slows time would slow the ones that run
    // after it.
    void TearDown() override { engine::Time::setTimeScale(1); }
    testing_support::TempContent content;
    testing_support::Harness h;
};

// Spawner counts frames between copies and compares the tagged population with its target. With
// the default interval of 10, a run of 35 frames spawns at 10, 20 and 30, which makes 3 copies. In
// the last row 60 frames at an interval of 2 would allow 30 copies, but the target of 4 ends it.
TEST_F(CityParts, SpawnerKeepsItsPopulationByFrames) {
    struct Case {
        const char* what;
        int timeSpawnMax;
        float enemyCount;
        bool sourceActive;  // an active source counts itself
        int others;         // tagged objects besides the source
        int frames;
        bool destroyOne;  // then one more frame
        int copies;       // made in total
    };
    const Case cases[] = {
        {"an interval of 0 means one copy every 10 frames", 0, 100, true, 0, 35, false, 3},
        {"a negative interval reads as 10 too", -4, 100, true, 0, 25, false, 2},
        {"a full population spawns nothing", 5, 3, true, 2, 50, false, 0},
        {"a loss is replaced on the next frame, the counter having run on", 5, 3, true, 2, 50, true, 1},
        {"an empty population fills up to the target and stops", 2, 4, false, 0, 60, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags and numbers are spliced into the JSON as text; std::to_string turns the float
        // 100 into 100.000000, which is still a valid JSON number.
        content.write("scenes/Spawn.scene.json", R"({"objects": [
          {"name": "Source", "tag": "Crowd", "scale": [2, 3, 4], "active": )" +
                                                     std::string(c.sourceActive ? "true" : "false") + R"(},
          {"name": "Spawner", "position": [10, 0, 10], "components": [
            {"type": "MeshRenderer", "mesh": "Box"},
            {"type": "Spawner", "Objectman": "/Source", "timeSpawnMax": )" +
                                                     std::to_string(c.timeSpawnMax) + R"(, "enemyCount": )" +
                                                     std::to_string(c.enemyCount) + R"(, "radiun": 3}]}]})");
        ASSERT_EQ(h.load("Spawn"), "");
        std::vector<engine::GameObject*> others;
        for (int i = 0; i < c.others; ++i) {
            // These stand in for existing population. With the active source and two of them the
            // count is already 3, equal to the target in those rows.
            others.push_back(engine::GameObject::create("Other"));
            others.back()->setTag("Crowd");
        }
        h.step(c.frames);
        if (c.destroyOne) {
            // Needs a row with at least one other object. The first step removes it, and the
            // second is the frame in which the spawner can see the gap and fill it.
            engine::Engine::current().requestDestroy(others.front(), 0);
            h.step(1);  // destruction happens at the end of the frame
            h.step(1);
        }
        int copies = 0;
        for (auto* o : engine::findWithTag("Crowd")) {
            // What is left after skipping the named extras and the source must be a copy made by
            // the spawner.
            if (o->name() == "Other" || o == h.find("/Source")) continue;
            ++copies;
            engine::Vec3 p = o->transform().position(), s = o->transform().localScale();
            EXPECT_EQ(p.y, 20);
            // The spawner stands at 10 with a radius of 3, so positions run from 7 up to but not
            // including 13, and x falls on whole numbers.
            EXPECT_TRUE(p.x >= 7 && p.x < 13 && p.z >= 7 && p.z < 13 && p.x == std::floor(p.x));
            // Only the x scale varies, in whole steps from 5 to 19. The y and z scales come out as
            // 2, although the source has 3 and 4 there.
            EXPECT_TRUE(s.x >= 5 && s.x <= 19 && s.x == std::floor(s.x));
            EXPECT_EQ(s.y, 2);
            EXPECT_EQ(s.z, 2);
        }
        EXPECT_EQ(copies, c.copies);
        EXPECT_FALSE(h.component<engine::MeshRenderer>("/Spawner")->enabled());  // the marker hides
    }
}

TEST_F(CityParts, SelfDisableSwitchesOffAfterItsDelayOnEveryActivation) {
    content.write("scenes/Panel.scene.json", R"({"objects": [
      {"name": "Panel", "components": [{"type": "SelfDisable", "delay": 2}]}]})");
    ASSERT_EQ(h.load("Panel"), "");
    auto* panel = h.find("/Panel");
    // The two checks straddle the delay of 2 s, at 1.9 and 2.1, so a frame of rounding either way
    // does not matter.
    h.runFor(1.9);
    EXPECT_TRUE(panel->activeSelf());
    h.runFor(0.2);
    EXPECT_FALSE(panel->activeSelf());
    // Again when switched on, counting game time: at a time scale of 0.5 it takes 4 s.
    engine::Time::setTimeScale(0.5f);
    panel->setActive(true);
    // The harness runs unscaled seconds: 3.8 of them at half speed are 1.9 s of game time, and the
    // next 0.4 bring it to 2.1.
    h.runFor(3.8);
    EXPECT_TRUE(panel->activeSelf());
    h.runFor(0.4);
    EXPECT_FALSE(panel->activeSelf());
}

// Adds five sky materials, one per weather type, and a scene with a switched-off Rain object for
// the weather component to control.
class Weather : public CityParts {
  protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called here or the types would not
        // be registered when a scene loads.
        CityParts::SetUp();
        // The top colours run from #000010 to #000014, so no two materials are alike.
        for (int i = 0; i < 5; ++i)
            content.write("materials/WeatherSky" + std::to_string(i) + ".material.json",
                          R"({"shader": "skyGradient", "skyTop": "#0000)" + std::to_string(10 + i) + R"("})");
    }
    // Builds one list entry whose sky colour tells its type: type 3 gives #132030. The decimal
    // digits 10 to 14 are read as hex, so the red channel is 0x10 + type, a match that holds for
    // types up to 9.
    static std::string entry(int type) {
        std::string c = "#" + std::to_string(10 + type) + "2030";
        return R"({"weatherType": )" + std::to_string(type) + R"(, "skybox": "WeatherSky)" +
               std::to_string(type) + R"(", "skyGradient": ")" + c +
               R"(", "equatorGradient": "#405060", "groundGradient": "#708090"})";
    }
    // The single step after loading gives the component a frame to make and apply its choice. A
    // failed assertion here leaves only this helper, not the test that called it.
    void load(const std::string& weathers) {
        content.write("scenes/Sky.scene.json", R"({"objects": [
          {"name": "Rain", "active": false},
          {"name": "Weather", "components": [{"type": "WeatherSystem", "Rain": "/Rain", "weathers": )" +
                                                   weathers + R"(}]}]})");
        ASSERT_EQ(h.load("Sky"), "");
        h.step(1);
    }
};

TEST_F(Weather, EachTypeAppliesItsSkyAndColoursAndOnlyRainyTurnsTheRainOn) {
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        // A list of one entry forces the random choice, so each type can be checked by itself.
        load("[" + entry(type) + "]");
        auto sky = engine::RenderSettings::skybox();
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky, engine::Material::find("WeatherSky" + std::to_string(type)));
        // Each gradient is checked on a different channel with a different value, so swapping two
        // of the colours would show up.
        EXPECT_NEAR(engine::RenderSettings::ambientSkyColor().r, (0x10 + type) / 255.0f, 1e-4f);
        EXPECT_NEAR(engine::RenderSettings::ambientEquatorColor().b, 0x60 / 255.0f, 1e-4f);
        EXPECT_NEAR(engine::RenderSettings::ambientGroundColor().g, 0x80 / 255.0f, 1e-4f);
        EXPECT_EQ(h.find("/Rain")->activeSelf(), type == 3);
    }
}

TEST_F(Weather, AnEmptyListLeavesTheSkyAsItWas) {
    // Starts from known settings, so that the values saved next are not left over from another
    // test.
    engine::RenderSettings::reset();
    auto before = engine::RenderSettings::skybox();
    engine::Color amb = engine::RenderSettings::ambientSkyColor();
    load("[]");
    EXPECT_EQ(engine::RenderSettings::skybox(), before);
    EXPECT_EQ(engine::RenderSettings::ambientSkyColor().r, amb.r);
    // With nothing to choose from, the index stays at -1 instead of pointing into the list.
    EXPECT_EQ(h.component<WeatherSystem>("/Weather")->chosen(), -1);
    EXPECT_FALSE(h.find("/Rain")->activeSelf());
}

TEST_F(Weather, TheSameSeedPicksTheSameWeather) {
    std::string all =
        "[" + entry(0) + "," + entry(1) + "," + entry(2) + "," + entry(3) + "," + entry(4) + "]";
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // The seed is set before the load because the choice is made during the load or its first
        // frame. Seeding again with the same number restarts the sequence, so the second load must
        // choose the same entry.
        engine::Random::seed(seed);
        load(all);
        int first = h.component<WeatherSystem>("/Weather")->chosen();
        engine::Random::seed(seed);
        load(all);
        EXPECT_EQ(h.component<WeatherSystem>("/Weather")->chosen(), first) << "seed " << seed;
        seen.insert(first);
    }
    // Equal picks alone would also pass if the choice were constant; three different results among
    // eight seeds rule that out.
    EXPECT_GE(seen.size(), 3u);  // and different seeds do pick differently
}

// Covers a value outside the known types and a key the entry does not have. Both must fail the
// load with a message that holds the list index and field name, so the faulty entry can be found
// in a long list.
TEST_F(Weather, AFaultyEntryIsALoadErrorWithItsPlace) {
    content.write("scenes/Bad.scene.json", R"({"objects": [
      {"name": "Weather", "components": [{"type": "WeatherSystem", "weathers": [{"weatherType": 7}]}]}]})");
    std::string err = h.load("Bad");
    EXPECT_NE(err.find("weathers/0/weatherType"), std::string::npos) << err;
    content.write("scenes/Bad2.scene.json", R"({"objects": [
      {"name": "Weather", "components": [{"type": "WeatherSystem", "weathers": [{"wetness": 1}]}]}]})");
    err = h.load("Bad2");
    EXPECT_NE(err.find("weathers/0/wetness"), std::string::npos) << err;
}

}  // namespace

namespace {

// Each level has its own set of cars to switch off 5 s after loading. Level 2 turns off cars 1 and
// 2, giving 001111, while level 10 keeps the cars and removes the people instead.
TEST_F(CityParts, TrafficCleanUpSwitchesOffTheCarsAndPeopleOfItsLevel) {
    struct Case {
        int level;
        std::string carsOn;  // '1' on, '0' off, car 1 first
        bool peopleOn;
    };
    const Case cases[] = {
        {1, "111111", true}, {2, "001111", true}, {4, "111011", true},   {6, "110001", true},
        {9, "110000", true}, {0, "110000", true}, {10, "111111", false}, {16, "110111", true},
    };
    std::string cars, people;
    // Makes a quoted, comma-separated list of paths; the comma goes before each entry but the
    // first, so none trails at the end.
    for (int i = 1; i <= 6; ++i) cars += std::string(i > 1 ? "," : "") + "\"/Car" + std::to_string(i) + "\"";
    std::string objects;
    // Here each object ends in a comma, which is valid only because the Walker object follows in
    // the array.
    for (int i = 1; i <= 6; ++i) objects += R"({"name": "Car)" + std::to_string(i) + R"("},)";
    content.write("scenes/Streets.scene.json", R"({"objects": [)" + objects + R"(
      {"name": "Walker"},
      {"name": "Handler", "components": [{"type": "TrafficHandler", "trafficCars": [)" +
                                                   cars + R"(], "civilians": ["/Walker"]}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Set before the load, so the handler finds the right level whenever it reads it.
        GameConstants::currentLevel = c.level;
        ASSERT_EQ(h.load("Streets"), "");
        h.runFor(4.9);
        // Car 3 is one of those switched off at levels 6, 9, 0 and 16, so for these rows the check
        // can catch a clean-up that comes too early.
        EXPECT_TRUE(h.find("/Car3")->activeSelf());  // nothing before 5 s
        h.runFor(0.2);
        std::string on;
        for (int i = 1; i <= 6; ++i) on += h.find("/Car" + std::to_string(i))->activeSelf() ? '1' : '0';
        EXPECT_EQ(on, c.carsOn);
        EXPECT_EQ(h.find("/Walker")->activeSelf(), c.peopleOn);
    }
    // The level is global, so it goes back to 0 for the tests that follow.
    GameConstants::currentLevel = 0;
}

}  // namespace
