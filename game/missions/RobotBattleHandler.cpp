/*
 * Opens the battle with a timed cut scene, then spawns enemies in waves. Each wave goes through
 * ManageEnemies(): SelectSpawnPositions() settles the count and the point indices, and
 * SpawnEnemy() places a copy of the template at each chosen point. The two steps share
 * numberOfEnemiesToSpawn and newPositions, while lastSpawnPosition and lastEnemiesCount carry the
 * history into the next draw.
 */
#include "game/missions/RobotBattleHandler.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void RobotBattleHandler::describe(engine::Describe<RobotBattleHandler>& d) {
    d.field("enemyTemplate", &RobotBattleHandler::enemyTemplate)
        .field("spawnPositions", &RobotBattleHandler::spawnPositions)
        .field("minimumEnemiesToSpawn", &RobotBattleHandler::minimumEnemiesToSpawn)
        .field("maximumEnemiesToSpawn", &RobotBattleHandler::maximumEnemiesToSpawn)
        .field("lastSpawnPosition", &RobotBattleHandler::lastSpawnPosition)
        .field("numberOfEnemiesToSpawn", &RobotBattleHandler::numberOfEnemiesToSpawn)
        .field("newPositions", &RobotBattleHandler::newPositions)
        .field("positionMatched", &RobotBattleHandler::positionMatched)
        .field("lastEnemiesCount", &RobotBattleHandler::lastEnemiesCount)
        .field("cutScene", &RobotBattleHandler::cutScene)
        .field("group2ActiveTime", &RobotBattleHandler::group2ActiveTime)
        .field("cutSceneLength", &RobotBattleHandler::cutSceneLength)
        .field("group2Objects", &RobotBattleHandler::group2Objects)
        .field("liveEnvironment", &RobotBattleHandler::liveEnvironment)
        .field("traffic", &RobotBattleHandler::traffic);
    d.op("ManageEnemies", &RobotBattleHandler::ManageEnemies);
}

void RobotBattleHandler::start() {
    startRoutine(sequence());
}

engine::Routine RobotBattleHandler::sequence() {
    music(3, true);
    setActive(liveEnvironment, false);
    setActive(traffic, false);
    co_await engine::wait(group2ActiveTime);
    for (auto& o : group2Objects) setActive(o, true);
    co_await engine::wait(cutSceneLength);
    // The first wave is made while the cut scene is still on, so SetEnemiesToKill goes out before
    // ShowLevelObjective.
    ManageEnemies();
    setActive(cutScene, false);
    ShowLevelObjective.raise();
    setActive(liveEnvironment, true);
    setActive(traffic, true);
    music(3, false);
}

void RobotBattleHandler::ManageEnemies() {
    // Selection has to come first, because SpawnEnemy() reads the count and indices it leaves
    // behind.
    SelectSpawnPositions();
    SpawnEnemy();
}

bool RobotBattleHandler::usedLastWave(int index) const {
    // The history list grows but is not shortened, so after a wave of 3 and then one of 2 its
    // third entry is stale and must be ignored. The min also keeps the loop inside the list if the
    // stored count is larger.
    const int n = std::min<int>(lastEnemiesCount, static_cast<int>(lastSpawnPosition.size()));
    for (int i = 0; i < n; ++i)
        if (lastSpawnPosition[static_cast<size_t>(i)] == index) return true;
    return false;
}

void RobotBattleHandler::SelectSpawnPositions() {
    // A negative draw is raised to 0; cast to size_t for the resize below it would become a huge
    // length.
    numberOfEnemiesToSpawn = std::max(0, engine::Random::range(minimumEnemiesToSpawn, maximumEnemiesToSpawn));
    const int points = static_cast<int>(spawnPositions.size());
    if (points == 0) {
        engine::log("RobotBattleHandler: no spawn points; the wave is empty");
        // With a count of 0 both loops are skipped, so nothing is drawn from an empty range, and
        // the event still reports 0.
        numberOfEnemiesToSpawn = 0;
    }
    // Content keeps these at least as long as the largest wave; a short one grows rather than
    // being written past its end.
    if (newPositions.size() < static_cast<size_t>(numberOfEnemiesToSpawn))
        newPositions.resize(static_cast<size_t>(numberOfEnemiesToSpawn));
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) {
        // The draw serves as an index, so it relies on range() leaving out its upper bound. Only
        // the previous wave is checked, so two enemies of one wave may share a point.
        int draw = engine::Random::range(0, points);
        positionMatched = usedLastWave(draw);
        for (int tries = 0; positionMatched && tries < kMaxRedraws; ++tries) {
            draw = engine::Random::range(0, points);
            positionMatched = usedLastWave(draw);
        }
        // With a single point that the last wave used, all redraws give 0 again, and 0 is then
        // accepted.
        if (positionMatched) {
            engine::log("RobotBattleHandler: every spawn point was used by the last wave; reusing point " +
                        std::to_string(draw));
            positionMatched = false;
        }
        newPositions[static_cast<size_t>(i)] = draw;
    }
    // The history is replaced only after all draws are done, since usedLastWave() reads it
    // throughout the loop above.
    if (lastSpawnPosition.size() < static_cast<size_t>(numberOfEnemiesToSpawn))
        lastSpawnPosition.resize(static_cast<size_t>(numberOfEnemiesToSpawn));
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i)
        lastSpawnPosition[static_cast<size_t>(i)] = newPositions[static_cast<size_t>(i)];
    lastEnemiesCount = numberOfEnemiesToSpawn;
    SetEnemiesToKill.raise(numberOfEnemiesToSpawn);
}

void RobotBattleHandler::SpawnEnemy() {
    auto* original = enemyTemplate.get();
    if (!original) {
        if (numberOfEnemiesToSpawn > 0) engine::log("RobotBattleHandler: no enemy template; nothing spawned");
        return;
    }
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) {
        auto* at = spawnPositions[static_cast<size_t>(newPositions[static_cast<size_t>(i)])].get();
        if (!at) continue;
        // Activating the copy makes it live even when the template itself is kept inactive in the
        // scene.
        if (auto* e = engine::Instantiate(*original, at->transform().position(), at->transform().rotation()))
            e->setActive(true);
    }
}
