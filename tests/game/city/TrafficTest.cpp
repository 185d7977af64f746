/*
 * Drives one car down a straight lane with physics and animation running, and puts tagged bodies
 * in its way. An intruder entering the trigger box reaches the traffic controller, which pauses
 * the path follower and stops the wheel; once the box is empty, both go on. The tests observe this
 * through the car's position, its paused state and the wheel's playing state. The fixture reloads
 * the road when a test needs a fresh start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityTypes.h"
#include "kits/waypoint/WaypointFollower.h"
#include "kits/waypoint/WaypointTypes.h"
#include "tests/support/Harness.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(SW_CONTENT_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A car driving +x at 5 m/s along a long lane, its stop zone 2.2 to 6.2 m ahead, with one
// spinning wheel; intruders are kinematic bodies placed in the lane by the tests.
class Traffic : public ::testing::Test {
  protected:
    // The order matters: types and systems come first, then the clip files, and the scene that
    // names them last. Clearing the clip cache makes the wheel clips load from this test's own
    // content rather than from an earlier test.
    void SetUp() override {
        engine::registerPhysicsTypes();
        engine::registerAnimTypes();
        kits::registerWaypointTypes();
        registerCityTypes();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
        engine::ClipSet::clearCache();
        content.write("anim/wheel.clipset.json", readSource("anim/wheel.clipset.json"));
        content.write("anim/clips/wheel_spin.clip.json", readSource("anim/clips/wheel_spin.clip.json"));
        loadRoad();
    }
    // The zone's centre is 4.2 ahead of the car and it is 4 long, hence 2.2 to 6.2; its height of
    // 2 around y = 1 runs from 0 to 2. The car and wheel pointers belong to the loaded scene, so
    // each load has to renew them.
    void loadRoad() {
        content.write("scenes/Road.scene.json", R"({"objects": [
          {"name": "Lane", "components": [{"type": "WaypointPath", "points": [[0,0,0], [1000,0,0]]}]},
          {"name": "Car", "components": [
             {"type": "WaypointFollower", "path": "/Lane", "speed": 5, "turnSpeed": 0, "playOnStart": true}],
           "children": [
             {"name": "Wheel", "components": [{"type": "Animation", "clipSet": "wheel", "clip": "Spin"}]},
             {"name": "StopZone", "position": [0, 1, 4.2], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [2.2, 2, 4]},
               {"type": "TrafficController", "car": "/Car", "wheelAnims": ["/Car/Wheel"]}]}]}]})");
        ASSERT_EQ(h.load("Road"), "");
        car = h.component<kits::WaypointFollower>("/Car");
        wheel = h.component<engine::Animation>("/Car/Wheel");
        ASSERT_TRUE(car && wheel);
    }
    void TearDown() override { engine::ClipSet::clearCache(); }

    // Placed at y = 1, the middle of the zone's height. Being kinematic, the body stays there
    // instead of falling or being pushed by the car.
    engine::GameObject* intruder(const std::string& tag, float x, float z = 0) {
        auto* o = engine::GameObject::create("Intruder " + tag);
        o->setTag(tag);
        o->transform().setPosition({x, 1, z});
        o->addComponent<engine::BoxCollider>();
        o->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        return o;
    }
    float carX() const { return car->transform().position().x; }
    // Adding a half rounds to the nearest step, because 0.02 has no exact float form and plain
    // truncation could lose one: 6 s gives 300 steps.
    void seconds(float s) { h.step(static_cast<int>(s / 0.02f + 0.5f), 0.02); }

    testing_support::TempContent content;
    testing_support::Harness h;
    kits::WaypointFollower* car = nullptr;
    engine::Animation* wheel = nullptr;
};

TEST_F(Traffic, OnlyTheExactTagsStopACar) {
    struct Case {
        const char* tag;
        bool stops;
    };
    const Case cases[] = {{"Player", true}, {"Enemy", true},     {"Robot", true},    {"player", false},
                          {"robot", false}, {"Untagged", false}, {"Civilian", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A fresh road for each tag starts the car again from the beginning of the lane.
        loadRoad();
        // The front of the zone reaches x = 20 when the car is at 13.8, so a stopped car is well
        // short of 20, while a free one is near 30 after 6 s.
        intruder(c.tag, 20);
        seconds(6);  // unhindered, the car passes x = 20 after 4 s
        EXPECT_EQ(car->isPaused(), c.stops);
        EXPECT_EQ(carX() < 20, c.stops);
        EXPECT_EQ(wheel->isPlaying(), !c.stops);
    }
}

TEST_F(Traffic, TheCarGoesOnWhenItsZoneEmptiesAndItsWheelsSpinAgain) {
    auto* robot = intruder("Robot", 20);
    seconds(6);
    ASSERT_TRUE(car->isPaused());
    float held = carX();
    seconds(1);
    EXPECT_FLOAT_EQ(carX(), held);
    EXPECT_FALSE(wheel->isPlaying());
    robot->setActive(false);  // leaving by switching off counts as leaving
    seconds(1);
    EXPECT_FALSE(car->isPaused());
    // A second at 5 m/s covers 5 m; asking for more than 3 leaves time for the zone to notice the
    // exit.
    EXPECT_GT(carX(), held + 3);
    EXPECT_TRUE(wheel->isPlaying());
}

TEST_F(Traffic, OneOfTwoLeavingLeavesTheCarStopped) {
    auto* first = intruder("Player", 20);
    // Offset by 0.4 sideways, which is still inside the zone's half width of 1.1, so both bodies
    // hold the car at once.
    intruder("Enemy", 20, 0.4f);
    seconds(6);
    ASSERT_TRUE(car->isPaused());
    float held = carX();
    // Lifting it far above the zone causes an exit while the second body stays inside.
    first->transform().setPosition({20, 50, 0});
    seconds(1);
    EXPECT_TRUE(car->isPaused());
    // One step at 5 m/s is 0.1 m, which fits the tolerance; two steps would not.
    EXPECT_NEAR(carX(), held, 0.15f);  // at most the one step between the exit and the next stay
    EXPECT_FALSE(wheel->isPlaying());
}

}  // namespace
