/*
 * Tests the enemy's states, attack, flight handling, death and patrol through what can be seen
 * from outside: raised events, the clip shown, position and strike count. The melee fixture turns
 * the events into one list of words in the order they arrive, and a test empties that list before
 * the action it wants to examine. Targets come either from the robot entering the attack zone or
 * straight from the manager. Time passes only when a test steps frames or runs seconds.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/game/enemies/EnemyFixture.h"

using engine::Vec3;
using State = EnemyAI::State;

namespace {

class Melee : public enemytest::EnemyTest {
  protected:
    // The events belong to the classes and not to one enemy, so the list mixes those of all
    // enemies alive. Numbers are cut to whole ones, so a speed of 4.0 is heard as speed 4.
    Melee() {
        subs.add(EnemyAI::OnStartMove, [this](EnemyAI*) { heard.push_back("start"); });
        subs.add(EnemyAI::OnPauseMove, [this](EnemyAI*) { heard.push_back("pause"); });
        subs.add(EnemyAI::OnResumeMove, [this](EnemyAI*) { heard.push_back("resume"); });
        subs.add(EnemyAI::OnStopMove, [this](EnemyAI*) { heard.push_back("stop"); });
        subs.add(EnemyAI::OnChangeSpeed, [this](EnemyAI*, float v) {
            heard.push_back("speed " + std::to_string(static_cast<int>(v)));
        });
        subs.add(EnemyAI::EnemyKilled, [this] { heard.push_back("killed"); });
        subs.add(EnemyAI::OnAnimalDeath, [this](engine::Transform*) { heard.push_back("animal"); });
        subs.add(EnemyManager::SharkKilled, [this] { heard.push_back("shark"); });
        subs.add(EnemyManager::OnTargetAttacked_,
                 [this](float a) { heard.push_back("robot hurt " + std::to_string(static_cast<int>(a))); });
    }
    // Returns what was heard and empties the list in one go; calling it without using the result
    // discards earlier events.
    std::vector<std::string> take() { return std::exchange(heard, {}); }

    engine::Subscriptions subs;
    std::vector<std::string> heard;
};

// A count of 0 or 1 gives the bare prefix, and larger counts add a number from 1 to the count.
TEST(EnemyClips, NamesByPrefixAndCount) {
    struct Row {
        int count;
        std::set<std::string> names;
    };
    const Row rows[] = {
        {0, {"run"}},
        {1, {"run"}},
        {2, {"run1", "run2"}},
        {3, {"run1", "run2", "run3"}},
    };
    engine::Random::seed(7);
    for (const auto& r : rows) {
        std::set<std::string> seen;
        // With 200 draws among at most three names, missing one is practically impossible, and the
        // fixed seed makes the result repeatable.
        for (int i = 0; i < 200; ++i) seen.insert(EnemyAI::clipName("run", r.count));
        EXPECT_EQ(seen, r.names) << "count " << r.count;
    }
}

TEST_F(Melee, EachStateEntryDrivesThePathAndShowsItsClip) {
    struct Row {
        State state;
        std::vector<std::string> events;
        std::string clip;
    };
    // The rows run in order on the same enemy, so each state is entered from the one above it.
    // Moving states set the speed before resuming, while attack and hit only pause the path.
    const Row rows[] = {
        {State::idle, {"start", "pause"}, "idle"},
        {State::walk, {"start", "pause", "speed 1", "resume"}, "walk"},
        {State::run, {"start", "pause", "speed 4", "resume"}, "run"},
        {State::alert, {"start", "pause", "speed 4", "resume"}, "run"},  // alert looks and moves like run
        {State::attack, {"pause"}, "run"},
        {State::hit, {"pause"}, "hit"},
    };
    auto* ai = enemy({0, 0, 0}, {});
    ai->walkSpeed = 1;
    ai->runSpeed = 4;
    step();
    for (const auto& r : rows) {
        // Drops what the previous row's frames raised, so only the events of this state change are
        // compared.
        take();
        ai->ChangeState(r.state);
        EXPECT_EQ(take(), r.events) << static_cast<int>(r.state);
        // Gives the new clip time to take over before it is read.
        step(30);
        EXPECT_EQ(showing(*ai), r.clip) << static_cast<int>(r.state);
    }
}

TEST_F(Melee, TheAttackZoneFiresOnceAndSwitchesItselfOff) {
    auto* ai = enemy({0, 0, 0}, {State::idle, false, 3});
    int fired = 0;
    subs.add(ActivateAttack::OnAttackTarget, [&](engine::Transform*, engine::Transform*) { ++fired; });
    auto* robot = player({0, 0, 10});
    step();
    // The robot comes into the zone at 2 and leaves to 10 twice; the second approach must raise
    // nothing, because the zone went off after the first.
    for (int pass = 0; pass < 2; ++pass) {
        robot->transform().setPosition({0, 0, 2});
        step(3);
        robot->transform().setPosition({0, 0, 10});
        step(3);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(zone(*ai).activeSelf());
    EXPECT_EQ(ai->currentState, State::attack);
    EXPECT_EQ(ai->target.get(), &robot->transform());
}

TEST_F(Melee, OneStrikePerApproachAndEachStrikeCanHurtTheRobot) {
    auto* ai = enemy({0, 0, 0}, {State::idle, false, 3, 1.5f});
    ai->attackSpeed = 0;  // it stands: the robot does the coming and going
    ai->attackForce = 7;
    // At 2.5 the robot is inside the attack zone of 3 but beyond the strike distance of 1.5, so
    // the attack state begins without a blow.
    auto* robot = player({0, 0, 2.5f});
    step(3);
    ASSERT_EQ(ai->currentState, State::attack);
    struct Row {
        float z;
        int strikes;
    };
    // A strike needs a fresh approach. Moving between 1, 0.8 and 1.2 stays within 1.5 and adds
    // none; going out to 3 re-arms it, so the return to 1 makes the second, and 4 followed by 0.5
    // makes the third.
    const Row rows[] = {{1, 1}, {0.8f, 1}, {1.2f, 1}, {3, 1}, {1, 2}, {1, 2}, {4, 2}, {0.5f, 3}};
    for (const auto& r : rows) {
        robot->transform().setPosition({0, 0, r.z});
        step(5);
        EXPECT_EQ(ai->attackCount, r.strikes) << "robot at " << r.z;
    }
    take();
    // Called by hand here; it reports the enemy's attack force of 7 to the manager's listeners.
    ai->ApplyDamage();  // the attack clip's blow lands
    EXPECT_EQ(take(), (std::vector<std::string>{"robot hurt 7"}));
}

TEST_F(Melee, FlightStopsTheChaseAtOnceAndLandingResumesIt) {
    auto* ai = enemy({0, 0, 0}, {State::idle, false, 6, 1});
    ai->attackSpeed = 2;
    auto* robot = player({0, 0, 5});
    step(3);
    ASSERT_EQ(ai->currentState, State::attack);
    step(30);
    float z0 = ai->transform().position().z;
    EXPECT_GT(z0, 0.5f);  // chasing

    GameConstants::isFlying = true;
    robot->transform().setPosition({0, 0, 30});  // it flies off
    // One frame is allowed for the enemy to notice the flight; from then on its position must not
    // change at all.
    step();
    float z1 = ai->transform().position().z;
    // Long enough to include the delay after which the zone comes back on.
    step(60);
    EXPECT_FLOAT_EQ(ai->transform().position().z, z1);  // stands still while the robot flies
    EXPECT_FALSE(ai->target);                           // gave the target up
    EXPECT_EQ(showing(*ai), "idle");
    EXPECT_TRUE(zone(*ai).activeSelf());  // re-armed 1 s later

    // The robot lands out of reach of the zone, then walks in: the chase starts again, running.
    GameConstants::isFlying = false;
    // The robot is still at 30, outside the zone, so landing alone must not start the chase.
    step(5);
    EXPECT_FLOAT_EQ(ai->transform().position().z, z1);
    // 4 in front of the enemy is inside its zone of 6, which counts as a new entry and gives it a
    // target again.
    robot->transform().setPosition({0, 0, z1 + 4});
    step(40);
    EXPECT_GT(ai->transform().position().z, z1 + 0.5f);
    EXPECT_EQ(showing(*ai), "run");
}

TEST_F(Melee, WithoutAnAttackZoneTheTargetIsKeptThroughAFlight) {
    auto* ai = enemy({0, 0, 0}, {State::idle, false, 6, 1});
    ai->attackSpeed = 2;
    auto* robot = player({0, 0, 8});
    // The zone's component gone: nothing re-arms, the enemy keeps its target.
    engine::Destroy(zone(*ai).getComponent<ActivateAttack>());
    // Lets the removal take effect before the chase starts.
    step();
    // The robot is at 8, outside the zone's 6, so the target comes from this call alone.
    manager->OnAttackTarget(&ai->transform(), &robot->transform());
    step(10);
    GameConstants::isFlying = true;
    step(2);
    float z = ai->transform().position().z;
    step(30);
    EXPECT_FLOAT_EQ(ai->transform().position().z, z);
    EXPECT_EQ(showing(*ai), "idle");
    // Because the target was never given up, the chase resumes after landing without the robot
    // having to enter a zone again.
    ASSERT_TRUE(ai->target);
    GameConstants::isFlying = false;
    step(40);
    EXPECT_GT(ai->transform().position().z, z + 0.5f);
    EXPECT_EQ(showing(*ai), "run");  // the chase clip restarted after the landing
}

TEST_F(Melee, DeathEventsByKind) {
    struct Row {
        const char* kind;
        bool water, human;
        std::vector<std::string> events;
    };
    // The order of events is part of the check: the path stops first, the shark event follows the
    // general kill, and the animal event comes before it.
    const Row rows[] = {
        {"water", true, false, {"stop", "killed", "shark"}},
        {"human", false, true, {"stop", "killed"}},
        {"animal", false, false, {"stop", "animal", "killed"}},
    };
    for (const auto& r : rows) {
        auto* ai = enemy({0, 0, 0}, {});
        ai->isSeaAnimalAttack = r.water;
        ai->isHuman = r.human;
        step();
        take();
        // A report of 0 is lethal, which skips the need to strike the enemy down.
        manager->OnEnemyHit(ai, 0);
        EXPECT_EQ(take(), r.events) << r.kind;
        EXPECT_TRUE(ai->died);
        // The dead body's collider must be off, so it no longer takes hits.
        EXPECT_FALSE(receiver(*ai)->gameObject().getComponent<engine::Collider>()->enabled()) << r.kind;
        // Destroys the parent, which holds the whole enemy, and steps once so that the next row
        // starts without the old body.
        engine::Destroy(&ai->transform().parent()->gameObject());
        step();
    }
}

TEST_F(Melee, TheKillingBlowKillsOnceAndTheRootGoesThreeSecondsLater) {
    auto* ai = enemy({0, 0, 0}, {});
    step();
    // The first blow does not kill; its events are dropped, so the list below comes from the
    // second blow alone.
    strike(*ai);
    h.runFor(1.1);
    take();
    strike(*ai);
    EXPECT_EQ(take(), (std::vector<std::string>{"stop", "killed"}));
    EXPECT_TRUE(engine::find("/EnemyRoot"));
    // A second lethal report for the same body counts nothing.
    manager->OnEnemyHit(ai, 0);
    EXPECT_TRUE(take().empty());
    // Checks on both sides of 3 s: the root is still there at 2.8 and gone at 3.1.
    h.runFor(2.8);
    EXPECT_TRUE(engine::find("/EnemyRoot"));
    h.runFor(0.3);
    EXPECT_FALSE(engine::find("/EnemyRoot"));
}

}  // namespace

namespace {

class Patrol : public enemytest::EnemyTest {};

TEST_F(Patrol, AWalkerFollowsItsPathUntilTheRobotComesThenChasesFromWhereItStood) {
    auto* pathObj = object("Path", {0, 0, 0});
    auto* path = pathObj->addComponent<kits::WaypointPath>();
    path->points = {{0, 0, 0}, {20, 0, 0}};
    auto* ai = enemy({0, 0, 0}, {EnemyAI::State::walk, false, 3, 1});
    // Switched off while the follower is added and the path and speeds are set, so that the enemy
    // begins its walk with all of them in place.
    ai->gameObject().setActive(false);
    auto* f = ai->gameObject().addComponent<kits::WaypointFollower>();
    f->path = path;
    ai->walkSpeed = 2;
    ai->attackSpeed = 2;
    ai->gameObject().setActive(true);
    h.runFor(2);
    // Two seconds at a walk speed of 2 make 4. The value is kept to show later that restarting the
    // walk does not put the enemy back at the first point.
    float x = ai->transform().position().x;
    EXPECT_NEAR(x, 4, 0.3f);  // walking at its walk speed
    EXPECT_EQ(showing(*ai), "walk");
    // A state change that starts the path again leaves the walker where it is.
    ai->ChangeState(EnemyAI::State::walk);
    step();
    EXPECT_NEAR(ai->transform().position().x, x, 0.1f);

    // The robot stands 3 to the side of the path, which runs along x, so any movement in z must
    // come from the chase.
    auto* robot = player({x + 1, 0, 3});
    step(3);
    ASSERT_EQ(ai->currentState, EnemyAI::State::attack);
    // The follower has to be paused, or it would keep pulling the enemy back onto the path during
    // the chase.
    EXPECT_TRUE(f->isPaused());
    h.runFor(1);
    Vec3 p = ai->transform().position();
    EXPECT_GT(p.z, 1);  // off the path, towards the robot
    EXPECT_LT((p - robot->transform().position()).length(), 1.2f);
}

}  // namespace
