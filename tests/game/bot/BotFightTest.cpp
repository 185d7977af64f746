#include "game/bot/BotFight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/enemies/EnemyFixture.h"

namespace {

using engine::Vec3;

// The bot's hands, recorded: which buttons it pressed and where it held the stick.
struct Recorder {
    std::vector<std::string> pressed, said;
    std::vector<Vec3> steered;
    bool buttonsShown = true;
    BotFight::Hands hands() {
        BotFight::Hands h;
        h.press = [this](const std::string& b, const std::string&) {
            pressed.push_back(b);
            return buttonsShown;
        };
        h.steer = [this](Vec3 p) { steered.push_back(p); };
        h.say = [this](const std::string& w) { said.push_back(w); };
        return h;
    }
};

class BotFightTest : public enemytest::EnemyTest {};

// The nearest enemy still alive and in play is next: the dead and the not yet shown are not.
TEST_F(BotFightTest, GoesForTheNearestLiveEnemy) {
    auto* level = object("Level", {0, 0, 0});
    auto* near = enemy({2, 0, 0}, {});
    auto* far = enemy({9, 0, 0}, {});
    auto* hidden = enemy({1, 0, 1}, {});
    auto* dead = enemy({1, 0, -1}, {});
    for (auto* ai : {near, far, hidden, dead}) ai->transform().parent()->setParent(&level->transform());
    hidden->transform().parent()->gameObject().setActive(false);
    dead->died = true;
    BotFight fight;
    auto foe = fight.nearest(level, {0, 0, 0});
    ASSERT_TRUE(foe);
    EXPECT_EQ(foe.body, &near->gameObject());
    EXPECT_FALSE(foe.gunman);
    near->died = true;
    EXPECT_EQ(fight.nearest(level, {0, 0, 0}).body, &far->gameObject());
    far->died = true;
    EXPECT_FALSE(fight.nearest(level, {0, 0, 0}));
}

// Next to an enemy: a blow, a step away from it, back in, and the other blow; out of reach the
// bot is left to walk on.
TEST_F(BotFightTest, BlowsAlternateWithAStepBack) {
    auto* ai = enemy({1.5f, 0, 0}, {});
    auto* robot = object("Robot", {0, 0, 0});
    BotFight fight;
    Recorder r;
    auto hands = r.hands();
    auto foe = fight.nearest(nullptr, {0, 0, 0});
    ASSERT_EQ(foe.body, &ai->gameObject());
    const double dt = 1.0 / 60;
    double t = 0;
    for (; t < BotFight::kBlowPause + 0.05; t += dt) EXPECT_TRUE(fight.engage(foe, *robot, dt, hands));
    ASSERT_EQ(r.pressed, (std::vector<std::string>{"RobotButtons/PunchButton", "RobotButtons/KickButton"}));
    // After the blow the stick leads away from the enemy, then back towards it for the next.
    ASSERT_FALSE(r.steered.empty());
    EXPECT_LT(r.steered.front().x, 0);
    auto back = std::find_if(r.steered.begin(), r.steered.end(), [](Vec3 p) { return p.x > 0; });
    EXPECT_NE(back, r.steered.end());
    robot->transform().setPosition({-8, 0, 0});
    for (int i = 0; i < 60; ++i) fight.engage(foe, *robot, dt, hands);
    EXPECT_FALSE(fight.engage(foe, *robot, dt, hands));
    EXPECT_TRUE(r.said.empty());
}

// A level that shows no blow buttons: the bot says once that walking in is its blow, and keeps
// stepping in and out.
TEST_F(BotFightTest, WithoutBlowButtonsTheWalkInIsTheBlow) {
    enemy({1.5f, 0, 0}, {});
    auto* robot = object("Robot", {0, 0, 0});
    BotFight fight;
    Recorder r;
    r.buttonsShown = false;
    auto hands = r.hands();
    auto foe = fight.nearest(nullptr, {0, 0, 0});
    for (int i = 0; i < 180; ++i) fight.engage(foe, *robot, 1.0 / 60, hands);
    EXPECT_EQ(r.said.size(), 1u);
    EXPECT_GE(r.pressed.size(), 3u);
}

}  // namespace
