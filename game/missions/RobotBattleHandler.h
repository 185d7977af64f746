#pragma once
// Endless waves of enemy robots. Each wave draws its size and its spawn points, avoiding the
// points of the wave before; the coordinator asks for the next wave when one is wiped out.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class RobotBattleHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<RobotBattleHandler>;
    using EnemiesCount = engine::Event<RobotBattleHandler, int>;
    static inline ShowObjective ShowLevelObjective;
    static inline EnemiesCount SetEnemiesToKill;
    using Object = engine::Ref<engine::GameObject>;

    // Redraws of one point before the wave takes a point the last wave used anyway: a content
    // with no free point would otherwise hang the game in the draw.
    static constexpr int kMaxRedraws = 64;

    Object enemyTemplate;
    std::vector<Object> spawnPositions;
    int minimumEnemiesToSpawn = 2, maximumEnemiesToSpawn = 4;
    std::vector<int> lastSpawnPosition{0};
    int numberOfEnemiesToSpawn = 0;
    std::vector<int> newPositions;
    bool positionMatched = false;
    int lastEnemiesCount = 1;
    Object cutScene, liveEnvironment, traffic;
    float group2ActiveTime = 1, cutSceneLength = 3;
    std::vector<Object> group2Objects;

    void start() override;
    void ManageEnemies();
    void SelectSpawnPositions();
    void SpawnEnemy();
    engine::Routine sequence();

    static void describe(engine::Describe<RobotBattleHandler>& d);

  private:
    bool usedLastWave(int index) const;
};
