#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/missions/AccidentHandler.h"
#include "game/missions/CarAccident.h"
#include "game/missions/HiestHandler.h"
#include "game/missions/RobotBattleHandler.h"
#include "game/state/GameConstants.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

using engine::GameObject;

namespace {

class MissionScripts : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::Time::setTimeScale(1);
    }
    void TearDown() override { engine::Time::setTimeScale(1); }
    GameObject* thing(const char* name, bool active = true) {
        auto* o = GameObject::create(name);
        o->setActive(active);
        return o;
    }
    testing_support::Harness h;
};

// The couple's scene: each step comes after its wait, the slow-motion wait lasting 1 / 0.3 as
// long in real time, and the swap to the playable scene comes last, with the objective.
TEST_F(MissionScripts, CarAccidentKeepsItsTimelineThroughTheSlowMotion) {
    int raised = 0;
    engine::Subscriptions s;
    s.add(CarAccident::ShowLevelObjective, [&] { ++raised; });
    auto* cam = thing("cam");
    auto* man = thing("man");
    auto* female = thing("female");
    auto* hurt = thing("hurt", false);
    auto* pick = thing("pick", false);
    auto* ca = thing("script", false)->addComponent<CarAccident>();
    ca->cutSceneCam = cam;
    ca->man = man;
    ca->female = female;
    ca->inPainFemale = hurt;
    ca->pickingSpot = pick;
    ca->thankTime = 1.5f;
    ca->startMoveTime = 1.5f;
    ca->blastTime = 4.5f;
    ca->cutSceneEndTime = 1.2f;
    ca->gameObject().setActive(true);
    // Real seconds from the start: 1 + 1.5 + 1.5 + 4.5 + 0.25 = 8.75 to the slow motion, then
    // 1.2 game seconds = 4 real seconds to the end.
    struct Row {
        double at;
        float scale;
        bool camOn, hurtOn, shown;
    };
    const Row rows[] = {
        {8.6, 1.0f, true, false, false},
        {8.9, 0.3f, true, false, false},
        {12.6, 0.3f, true, false, false},
        {12.9, 1.0f, false, true, true},
    };
    double now = 0;
    for (const auto& r : rows) {
        h.runFor(r.at - now);
        now = r.at;
        SCOPED_TRACE(r.at);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), r.scale);
        EXPECT_EQ(cam->activeSelf(), r.camOn);
        EXPECT_EQ(hurt->activeSelf(), r.hurtOn);
        EXPECT_EQ(pick->activeSelf(), r.shown);
        EXPECT_EQ(female->activeSelf(), !r.hurtOn);
        EXPECT_EQ(raised, r.shown ? 1 : 0);
    }
}

// A hit sooner than the crash sound's half-second lead waits no time before the crash.
TEST_F(MissionScripts, AccidentHandlerNeverWaitsANegativeTime) {
    struct Row {
        float timeOfHit;
        double end;  // timeDelay + max(timeOfHit - 0.5, 0) + 0.5 + 1
    };
    for (const Row r : {Row{0.3f, 2.5}, Row{0.5f, 2.5}, Row{2.0f, 4.0}}) {
        SCOPED_TRACE(r.timeOfHit);
        int raised = 0;
        engine::Subscriptions s;
        s.add(AccidentHandler::ShowLevelObjective, [&] { ++raised; });
        auto* a = thing("accident", false)->addComponent<AccidentHandler>();
        a->timeDelay = 1;
        a->timeOfHit = r.timeOfHit;
        a->gameObject().setActive(true);
        h.runFor(r.end - 0.1);
        EXPECT_EQ(raised, 0);
        h.runFor(0.2);
        EXPECT_EQ(raised, 1);
    }
}

// Officers of a heist by level: 12 keeps its stand-ins and brings the real ones, 13 swaps them
// without a fall, any other dual level swaps them after one officer falls.
TEST_F(MissionScripts, HeistOfficersByLevel) {
    struct Row {
        int level;
        bool dummiesStay;
    };
    for (const Row r : {Row{12, true}, Row{13, false}, Row{15, false}}) {
        SCOPED_TRACE(r.level);
        GameConstants::currentLevel = r.level;
        auto* dummy = thing("dummy officers");
        auto* real = thing("real officers", false);
        auto* heist = thing("heist", false)->addComponent<HiestHandler>();
        heist->isDualLevel = true;
        heist->dummyOfficers = dummy;
        heist->realOfficers = real;
        heist->delayTime = 3;
        heist->gameObject().setActive(true);
        h.runFor(3.2);
        EXPECT_EQ(dummy->activeSelf(), r.dummiesStay);
        EXPECT_TRUE(real->activeSelf());
    }
    GameConstants::currentLevel = 1;
}

// Waves: sizes within [minimum, maximum), the first avoiding the authored point, none reusing a
// point of the wave before; and content with no free point still gets its wave.
TEST_F(MissionScripts, RobotBattleWavesAvoidTheLastWavesPoints) {
    engine::Random::seed(7);
    auto* b = thing("battle")->addComponent<RobotBattleHandler>();
    for (int i = 0; i < 8; ++i) b->spawnPositions.push_back(thing("spawn"));
    b->minimumEnemiesToSpawn = 2;
    b->maximumEnemiesToSpawn = 5;
    b->lastSpawnPosition = {3, 0, 0, 0};
    b->lastEnemiesCount = 1;
    std::vector<int> counts;
    engine::Subscriptions s;
    s.add(RobotBattleHandler::SetEnemiesToKill, [&](int n) { counts.push_back(n); });
    std::set<int> sizes;
    std::vector<int> before{3};
    for (int wave = 0; wave < 60; ++wave) {
        b->SelectSpawnPositions();
        int n = b->numberOfEnemiesToSpawn;
        sizes.insert(n);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 5);
        for (int i = 0; i < n; ++i)
            for (int old : before) ASSERT_NE(b->newPositions[static_cast<size_t>(i)], old) << "wave " << wave;
        before.assign(b->newPositions.begin(), b->newPositions.begin() + n);
        EXPECT_EQ(b->lastEnemiesCount, n);
    }
    EXPECT_EQ(sizes, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(counts.size(), 60u);

    // Two points and a wave of two that used both: the next wave cannot avoid them.
    b->spawnPositions.resize(2);
    b->minimumEnemiesToSpawn = 2;
    b->maximumEnemiesToSpawn = 3;
    b->lastSpawnPosition = {0, 1};
    b->lastEnemiesCount = 2;
    b->SelectSpawnPositions();
    EXPECT_EQ(b->numberOfEnemiesToSpawn, 2);
    EXPECT_FALSE(b->positionMatched);
}

}  // namespace
