// The busy level's geometry fixes some of its event counts; the rest must at least land near the
// figures the level was made with, and two runs must agree to the last bit.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/busy_level/BusyLevel.h"

namespace {

// A missing or malformed file makes parse throw, which fails the calling test instead of running
// it on an empty layout.
nlohmann::json layout(const char* name) {
    std::ifstream in(std::string(BUSY_LEVEL_DIR) + "/" + name);
    return nlohmann::json::parse(in);
}

TEST(BusyLevel, CountersAtFiftyEnemiesMeetTheCrossChecksAndRepeat) {
    auto level = layout("layout_n50.json");
    auto first = bench::runBusyLevel(level);
    struct Case {
        const char* name;
        // slack is the allowed distance either way: 0 pins the count, while 18 with slack 3
        // accepts 15 to 21.
        long got, want, slack;
    } cases[] = {
        {"zone_enter", first.zoneEnter, 51, 0},         {"zone_exit", first.zoneExit, 51, 0},
        {"shots_spawned", first.shotsSpawned, 120, 0},  {"shots_freed", first.shotsFreed, 116, 0},
        {"attack_enter", first.attackEnter, 18, 3},     {"attack_exit", first.attackExit, 18, 3},
        {"shots_that_hit", first.shotsThatHit, 101, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.slack) << c.name;
    // One shot may score several hits, so the total can exceed the shots that hit but not fall
    // below them.
    EXPECT_GE(first.shotHits, first.shotsThatHit);
    EXPECT_EQ(first.frameSeconds.size(), 3000u);

    auto second = bench::runBusyLevel(level);
    EXPECT_EQ(second.zoneEnter, first.zoneEnter);
    EXPECT_EQ(second.attackEnter, first.attackEnter);
    EXPECT_EQ(second.attackExit, first.attackExit);
    EXPECT_EQ(second.shotHits, first.shotHits);
    EXPECT_EQ(second.shotsThatHit, first.shotsThatHit);
    ASSERT_EQ(second.finalPositions.size(), 51u);
    for (size_t i = 0; i < first.finalPositions.size(); ++i)
        EXPECT_EQ(second.finalPositions[i], first.finalPositions[i]) << "object " << i;
}

TEST(BusyLevel, BadLayoutsAreRefusedWithAReason) {
    auto good = layout("layout_n50.json");
    // Each bad layout is a copy of the good one with a single change, so a throw can be put down
    // to that change.
    auto tooMany = good;
    tooMany["n_enemies"] = 501;
    auto noRobot = good;
    noRobot.erase("robot");
    auto badTarget = good;
    // With fifty enemies the indices run from 0 to 49, so 50 is the first one out of range.
    badTarget["shot_target_indices_first_200_for_this_N"][0] = 50;
    auto wrongType = good;
    wrongType["ground"]["size"] = "big";
    // The JSON library's own exceptions do not derive from std::runtime_error, so a raw type error
    // escaping from the run would fail here.
    for (const auto& bad : {tooMany, noRobot, badTarget, wrongType})
        EXPECT_THROW(bench::runBusyLevel(bad), std::runtime_error);
}

}  // namespace
