#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/bot/StreetGraph.h"

namespace {

using engine::Vec3;

float length(Vec3 from, const std::vector<Vec3>& way) {
    float d = 0;
    for (auto& p : way) d += std::hypot(p.x - from.x, p.z - from.z), from = p;
    return d;
}

bool onARoad(Vec3 p, const std::vector<float>& roads) {
    for (float r : roads)
        if (std::fabs(p.x - r) < 0.01f || std::fabs(p.z - r) < 0.01f) return true;
    return false;
}

// Ways between places of the city: every point but the last lies on a road, the way ends at
// the goal, and it is no longer than the walk along the grid.
TEST(StreetGraph, WaysFollowTheRoadsToTheGoal) {
    const std::vector<float> roads{-160, -80, 0, 80, 160};
    StreetGraph g(roads);
    struct Row {
        Vec3 from, to;
        float longest;
    };
    const Row rows[] = {
        {{-80, 0, -73.5f}, {40, 0, 89}, 290},      // the crossing to the hospital
        {{40, 0, -46.5f}, {-85.5f, 0, -40}, 205},  // the park to the police station
        {{-40, 0, 15.5f}, {40, 0, 89}, 190},       // out of the museum to the hospital
        {{5, 0, 3}, {6, 0, 4}, 2},                 // beside the goal: straight there
    };
    for (const auto& r : rows) {
        auto way = g.route(r.from, r.to);
        ASSERT_FALSE(way.empty());
        EXPECT_FLOAT_EQ(way.back().x, r.to.x);
        EXPECT_FLOAT_EQ(way.back().z, r.to.z);
        for (size_t i = 0; i + 1 < way.size(); ++i) EXPECT_TRUE(onARoad(way[i], roads)) << i;
        EXPECT_LE(length(r.from, way), r.longest);
    }
}

TEST(StreetGraph, AFaultyCityFileIsAnErrorAndLeavesNoRoads) {
    const char* path = "streetgraph_test.json";
    struct Row {
        const char* text;
        bool ok;
    };
    for (const Row r :
         {Row{"{\"roads\": [0, 80]}", true}, Row{"{\"roads\": [0, \"x\"]}", false},
          Row{"{\"plates\": []}", false}, Row{"not json", false},
          Row{"{\"roads\": [0], \"buildings\": [{\"min\": [0, 0], \"max\": [9, 9], \"top\": 6}]}", true},
          Row{"{\"roads\": [0], \"buildings\": [{\"min\": [0, 0], \"max\": [9], \"top\": 6}]}", false},
          Row{"{\"roads\": [0], \"buildings\": [{\"min\": [0, 0], \"max\": [9, 9]}]}", false},
          Row{"{\"roads\": [0], \"buildings\": [7]}", false}}) {
        std::ofstream(path) << r.text;
        StreetGraph g;
        std::string error;
        EXPECT_EQ(g.load(path, error), r.ok) << r.text;
        EXPECT_EQ(g.empty(), !r.ok);
        EXPECT_EQ(error.empty(), r.ok);
        // With no roads, the way is the goal alone.
        if (!r.ok) {
            EXPECT_EQ(g.route({0, 0, 0}, {50, 0, 50}).size(), 1u);
        }
    }
    StreetGraph none;
    std::string error;
    EXPECT_FALSE(none.load("no such file.json", error));
}

// The roofs: a point over a building's footprint has its roof under it (a margin keeps the
// robot off the edge), and two points on one roof are joined straight, not by the streets.
TEST(StreetGraph, RoofsAreKnownAndCrossedStraight) {
    StreetGraph g({-80, 0}, {{-55, -118, -25, -88, 18.45f}});
    struct Row {
        Vec3 p;
        float margin;
        bool roof;
    };
    for (const Row r : {Row{{-40, 0, -103}, 0, true}, Row{{-26, 30, -89}, 0, true},
                        Row{{-26, 30, -89}, 1.5f, false}, Row{{-20, 0, -103}, 0, false}}) {
        auto top = g.roofUnder(r.p, r.margin);
        EXPECT_EQ(top.has_value(), r.roof) << r.p.x << " " << r.p.z;
        if (top) {
            EXPECT_FLOAT_EQ(*top, 18.45f);
        }
    }
    EXPECT_EQ(g.route({-45, 18.45f, -110}, {-30, 18.45f, -95}).size(), 1u) << "across the roof";
    EXPECT_GT(g.route({-60, 0, -79}, {-30, 18.45f, -95}).size(), 1u) << "from the street below: by the roads";
}

}  // namespace
