/*
 * Checks the full City scene against the layout data and against its own physics world. The scene,
 * the layout and the plate rectangles are loaded once per suite and shared, so a test that moved
 * or destroyed something would affect the ones after it. Plates are the blocks of ground that
 * buildings stand on, and a road is whatever lies outside them. Geometry tests sample paths and
 * cast rays, while the others walk the scene's groups and inspect the components on each child.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/city/TrafficController.h"
#include "kits/waypoint/WaypointFollower.h"
#include "kits/waypoint/WaypointPath.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

// Parsing with exceptions turned off gives a discarded value for a missing or malformed file
// instead of throwing.
nlohmann::json readJson(const std::string& relative) {
    std::ifstream in(std::string(SW_CONTENT_DIR) + "/" + relative);
    return nlohmann::json::parse(in, nullptr, false);
}

// A rectangle on the ground plane, in x and z; height plays no part. The minimum corner comes
// first, and the tests fill it in that order with braces.
struct Rect {
    float x0, z0, x1, z1;
    // The margin widens all four sides, and the edges count as inside: with x from 0 to 10 and a
    // margin of 0.5, 10.4 is still held.
    bool holds(float x, float z, float margin = 0) const {
        return x >= x0 - margin && x <= x1 + margin && z >= z0 - margin && z <= z1 + margin;
    }
    // Shared edges are allowed, so a building flush with the border of its plate passes.
    bool within(const Rect& o) const { return x0 >= o.x0 && z0 >= o.z0 && x1 <= o.x1 && z1 <= o.z1; }
};

// The city viewer's scene with physics, loaded once for all the checks: it is large.
class CityLayout : public ::testing::Test {
  protected:
    // Types and physics must be in place before the load, since the scene needs both. The two
    // steps then let components start before the tests look at them.
    static void SetUpTestSuite() {
        h = new testing_support::Harness();
        registerMainSceneTypes();
        engine::addPhysics(h->engine());
        // Kept rather than asserted here, so that SetUp can fail each test with the loader's own
        // message.
        loadError = new std::string(h->load("City"));
        h->step(2);
        layout = new nlohmann::json(readJson("city/layout.json"));
        // Plate corners are stored as x, z pairs, so index 1 is z and not height.
        for (auto& p : (*layout)["plates"])
            plates.push_back({p["min"][0], p["min"][1], p["max"][0], p["max"][1]});
    }
    // The plates are cleared because the set-up appends to them; a repeated run in the same
    // process would otherwise hold them twice.
    static void TearDownTestSuite() {
        delete h;
        delete layout;
        delete loadError;
        plates.clear();
    }
    void SetUp() override { ASSERT_EQ(*loadError, ""); }

    // Collects the paths whose object name begins with the prefix; rfind with position 0 only
    // matches at the start. A missing group gives an empty list, which the callers catch by
    // asserting a minimum size.
    static std::vector<kits::WaypointPath*> paths(const std::string& prefix) {
        std::vector<kits::WaypointPath*> out;
        auto* group = h->find("/Environment/City/Paths");
        if (!group) return out;
        for (int i = 0; i < group->transform().childCount(); ++i) {
            auto& o = group->transform().child(i)->gameObject();
            if (o.name().rfind(prefix, 0) == 0)
                if (auto* p = o.getComponent<kits::WaypointPath>()) out.push_back(p);
        }
        return out;
    }
    static bool onAPlate(float x, float z, float margin) {
        for (auto& r : plates)
            if (r.holds(x, z, margin)) return true;
        return false;
    }

    // Static because the suite-wide set-up has no fixture object; the pointers are owned by the
    // suite and deleted when it ends.
    static testing_support::Harness* h;
    static std::string* loadError;
    static nlohmann::json* layout;
    static std::vector<Rect> plates;
};
testing_support::Harness* CityLayout::h = nullptr;
std::string* CityLayout::loadError = nullptr;
nlohmann::json* CityLayout::layout = nullptr;
std::vector<Rect> CityLayout::plates;

// Lanes must be loops of at least three points, lie flat at height 0 and stay within the city's
// half extent on both axes. The minimum number of lanes keeps the test from passing on an empty
// group.
TEST_F(CityLayout, EveryLaneIsClosedAndStaysOnTheRoad) {
    auto lanes = paths("Lane");
    ASSERT_GE(lanes.size(), 10u);
    float half = (*layout)["half"];
    for (auto* lane : lanes) {
        SCOPED_TRACE(lane->gameObject().name());
        EXPECT_TRUE(lane->loop);
        ASSERT_GE(lane->count(), 3u);
        // Every metre of every leg, with room for half a car's width, is off the plates.
        for (size_t i = 0; i < lane->legCount(); ++i) {
            engine::Vec3 a = lane->worldPoint(i), b = lane->worldPoint(i + 1);
            // Rounds up to steps shorter than a metre: a leg of 7.4 m gives 8 steps and 9 samples,
            // both ends included. The added 1 also avoids dividing by zero when two points
            // coincide.
            int n = static_cast<int>(engine::distance(a, b)) + 1;
            for (int k = 0; k <= n; ++k) {
                engine::Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
                // Asserts rather than expects, so one misplaced lane gives one message instead of
                // hundreds.
                ASSERT_FALSE(onAPlate(p.x, p.z, 0.5f)) << "leg " << i << " at " << p.x << ", " << p.z;
                ASSERT_LT(std::fabs(p.x), half);
                ASSERT_LT(std::fabs(p.z), half);
                ASSERT_NEAR(p.y, 0, 1e-3f);
            }
        }
    }
}

TEST_F(CityLayout, NoBuildingStandsOnARoad) {
    auto& buildings = (*layout)["buildings"];
    ASSERT_GT(buildings.size(), 100u);
    for (auto& b : buildings) {
        Rect r{b["min"][0], b["min"][1], b["max"][0], b["max"][1]};
        bool inside = false;
        // The whole footprint must fit in a single plate; one that spans two plates would cross
        // the road between them and fail.
        for (auto& p : plates) inside = inside || r.within(p);
        EXPECT_TRUE(inside) << b["name"] << " leaves its plate";
    }
}

TEST_F(CityLayout, TheGroundIsUnderEverySidewalkPointAndEveryLandmark) {
    // The ray starts 3 m above the point and reaches 7 m below it. The first thing hit must lie
    // within 0.5 m of the point's height, so an obstacle hanging low over a sidewalk fails as well
    // as a hole. The assertion leaves only the lambda, and the test goes on to the next point.
    auto check = [](engine::Vec3 p, const std::string& what) {
        engine::RaycastHit hit;
        bool found = engine::Physics::raycast(p + engine::Vec3{0, 3, 0}, {0, -1, 0}, hit, 10);
        ASSERT_TRUE(found) << what;
        EXPECT_NEAR(hit.point.y, p.y, 0.5f) << what;
    };
    auto walks = paths("Walk");
    ASSERT_GE(walks.size(), 10u);
    for (auto* walk : walks) {
        for (size_t i = 0; i < walk->count(); ++i) {
            // The points and the middle of every leg.
            check(walk->worldPoint(i), walk->gameObject().name() + " point " + std::to_string(i));
            // For the last point i + 1 equals count(), so this relies on worldPoint accepting an
            // index one past the end.
            check((walk->worldPoint(i) + walk->worldPoint(i + 1)) * 0.5f, walk->gameObject().name() + " leg");
        }
    }
    auto landmarks = readJson("city/landmarks.json");
    int spots = 0;
    for (auto& [key, v] : landmarks.items()) {
        // Entries without a position are not places and are skipped; the count of at least 15
        // makes sure that not too many are.
        if (!v.is_object() || !v.contains("position")) continue;
        ++spots;
        check({v["position"][0], v["position"][1], v["position"][2]}, key);
    }
    EXPECT_GE(spots, 15);
    // No landmark stands inside a building (the two roofs stand on theirs).
    for (auto& [key, v] : landmarks.items()) {
        if (!v.is_object() || !v.contains("position") || v.contains("top")) continue;
        float x = v["position"][0], z = v["position"][2];
        for (auto& b : (*layout)["buildings"]) {
            Rect r{b["min"][0], b["min"][1], b["max"][0], b["max"][1]};
            // The margin also rejects a landmark less than 0.3 m from a wall.
            EXPECT_FALSE(r.holds(x, z, 0.3f)) << key << " is inside " << b["name"];
        }
    }
    // The roof landmark must stand at the height recorded as its top, since it is left out of the
    // building check above.
    EXPECT_NEAR(landmarks["roofTop"]["position"][1].get<float>(), landmarks["roofTop"]["top"].get<float>(),
                1e-3f);
}

TEST_F(CityLayout, TheWorldIsWalledAndRoofed) {
    // Rays out of the city from its middle, at walking and at flying height, all meet something.
    for (float y : {2.0f, 60.0f}) {
        for (engine::Vec3 d : {engine::Vec3{1, 0, 0}, engine::Vec3{-1, 0, 0}, engine::Vec3{0, 0, 1},
                               engine::Vec3{0, 0, -1}, engine::Vec3{0, 1, 0}}) {
            engine::RaycastHit hit;
            // The reach of 400 has to exceed the distance from the middle to the walls and the
            // roof, or a ray would end in the open.
            EXPECT_TRUE(engine::Physics::raycast({0, y, 0}, d, hit, 400)) << d.x << "," << d.y << "," << d.z;
        }
    }
}

}  // namespace

namespace {

// Cars and walkers share the same checks: each must follow a path of the right kind and be under
// way. Cars are also checked for a stop zone that is wired to their own follower and four wheels.
TEST_F(CityLayout, TheStreetsAreAliveWithCarsOnLanesAndPeopleOnSidewalks) {
    struct Group {
        const char* path;
        const char* pathPrefix;  // of the paths they follow
        int atLeast;
        bool stopZone;
    };
    const Group groups[] = {{"/Environment/City/Traffic", "Lane", 12, true},
                            {"/Environment/City/People", "Walk", 20, false}};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.path);
        auto* group = h->find(g.path);
        ASSERT_TRUE(group);
        int moving = 0;
        for (int i = 0; i < group->transform().childCount(); ++i) {
            auto& o = group->transform().child(i)->gameObject();
            SCOPED_TRACE(o.name());
            auto* f = o.getComponent<kits::WaypointFollower>();
            ASSERT_TRUE(f && f->path.get());
            EXPECT_EQ(f->path.get()->gameObject().name().rfind(g.pathPrefix, 0), 0u);
            EXPECT_TRUE(f->isFollowing());
            moving += f->isFollowing() ? 1 : 0;
            if (!g.stopZone) continue;
            // The zone is looked up by name, so cars need distinct names: two alike would lead to
            // the same zone, whose car can match only one of them.
            auto* zone = h->find(std::string(g.path) + "/" + o.name() + "/StopZone");
            ASSERT_TRUE(zone);
            auto* tc = zone->getComponent<TrafficController>();
            ASSERT_TRUE(tc);
            EXPECT_EQ(tc->car.get(), f);
            ASSERT_EQ(tc->wheelAnims.size(), 4u);
            for (auto& w : tc->wheelAnims) EXPECT_TRUE(w.get() && w.get()->isPlaying());
        }
        // Guards against a group that loaded with few or no children, for which the loop would
        // check next to nothing.
        EXPECT_GE(moving, g.atLeast);
    }
}

// The sun's shadow map is kept for what moves: the static tiles and street furniture cast none,
// every car (a parked one too) and person does.
TEST_F(CityLayout, OnlyWhatMovesCastsTheSunsShadow) {
    struct Group {
        const char* path;
        bool casts;
        const char* otherwise;  // children whose name holds this answer the other way
    };
    const Group groups[] = {{"/Environment/City/Tiles", false, nullptr},
                            {"/Environment/City/Props", false, "Van"},
                            {"/Environment/City/Traffic", true, nullptr},
                            {"/Environment/City/People", true, nullptr}};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.path);
        auto* group = h->find(g.path);
        ASSERT_TRUE(group);
        ASSERT_GT(group->transform().childCount(), 0);
        for (int i = 0; i < group->transform().childCount(); ++i) {
            auto& o = group->transform().child(i)->gameObject();
            SCOPED_TRACE(o.name());
            bool casts = false;
            // One casting renderer is enough for the whole object to count as casting, so a static
            // object passes only if none of those found casts.
            for (auto* r : o.getComponentsInChildren<engine::MeshRenderer>(true))
                casts = casts || r->castShadows;
            bool other = g.otherwise && o.name().find(g.otherwise) != std::string::npos;
            // The inequality flips the expected answer for the named exceptions: props expect
            // false, but a prop with Van in its name expects true.
            EXPECT_EQ(casts, g.casts != other);
        }
    }
}

}  // namespace
