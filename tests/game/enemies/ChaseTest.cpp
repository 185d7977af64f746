/*
 * Runs enemies in pursuit of a robot and checks their movement frame by frame. Each enemy is given
 * its target directly through the manager; the tests then step the world and measure positions on
 * the ground plane, once around a building and once in a crowd.
 */
#include <cmath>
#include <vector>

#include "tests/game/enemies/EnemyFixture.h"

using engine::Vec3;

namespace {

class Chase : public enemytest::EnemyTest {
  protected:
    // The step before the order lets the new enemy start up, so that it is ready when the manager
    // hands it the target.
    EnemyAI* chaser(Vec3 at, engine::GameObject* robot) {
        auto* ai = enemy(at, {EnemyAI::State::idle, true, 0.1f, 1.2f});
        ai->attackSpeed = 3;
        step();
        manager->OnAttackTarget(&ai->transform(), &robot->transform());
        return ai;
    }
    static float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(Chase, AnEnemyGoesRoundABuildingCornerToReachTheRobot) {
    auto* building = object("Building", {0, 3, 5});
    box(building, {4, 6, 4});  // x -2..2, z 3..7
    auto* robot = player({3, 0, 12});
    // The straight line from here to the robot enters the building at x = 0, z = 3, so a chase
    // without a detour would run into the wall.
    auto* ai = chaser({-1, 0, 0}, robot);
    const float radius = 0.35f;
    bool inside = false;
    float closest = 1e9f;
    for (int i = 0; i < 600 && ai->attackCount == 0; ++i) {
        step();
        Vec3 p = ai->transform().position();
        // The footprint is grown by the body's radius less 0.05 of slack: a centre with |x| under
        // 2.3 and z between 2.7 and 7.3 means the body is in the wall.
        if (std::fabs(p.x) < 2 + radius - 0.05f && p.z > 3 - radius + 0.05f && p.z < 7 + radius - 0.05f)
            inside = true;
        // Overwritten on each frame, so after the loop it holds the distance at the first strike.
        closest = flatDistance(p, robot->transform().position());
    }
    EXPECT_FALSE(inside);
    EXPECT_LE(closest, 1.3f);
    EXPECT_GE(ai->attackCount, 1);
    EXPECT_NEAR(ai->transform().position().y, 0, 0.1f);  // on the ground all along
}

TEST_F(Chase, TwentyEnemiesCrowdingTheRobotNeverOverlap) {
    auto* robot = player({0, 0, 0});
    std::vector<EnemyAI*> crowd;
    for (int i = 0; i < 20; ++i) {
        // Evenly spaced on a circle of radius 7, neighbours start about 2.2 apart, so no overlap
        // exists at the beginning.
        float a = 6.2831853f * i / 20;
        crowd.push_back(chaser({7 * std::cos(a), 0, 7 * std::sin(a)}, robot));
    }
    const float radius = 0.35f, robotRadius = 0.4f, slack = 0.05f;
    float worst = 0;
    for (int frame = 0; frame < 300; ++frame) {
        step();
        for (size_t i = 0; i < crowd.size(); ++i) {
            Vec3 p = crowd[i]->transform().position();
            // Overlap is the sum of the radii minus the distance: at 0.72 from the robot it is
            // 0.75 - 0.72 = 0.03, within the slack. Gaps give negative values and leave the worst
            // at 0.
            worst = std::max(worst, robotRadius + radius - flatDistance(p, robot->transform().position()));
            for (size_t j = i + 1; j < crowd.size(); ++j)
                worst = std::max(worst, 2 * radius - flatDistance(p, crowd[j]->transform().position()));
        }
    }
    EXPECT_LE(worst, slack);
    // Enemies that never moved would also never overlap, so some of them must have arrived.
    int close = 0;
    for (auto* e : crowd)
        close += flatDistance(e->transform().position(), robot->transform().position()) < 2.5f;
    EXPECT_GE(close, 8);  // they did crowd in
}

}  // namespace
