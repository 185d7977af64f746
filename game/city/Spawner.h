#pragma once
// Keeps a population topped up: an invisible marker that copies a source object near itself
// whenever fewer objects carry the source's tag than the target, at most one copy every
// `timeSpawnMax` frames (10 when that is 0 or less). The interval counts frames, not seconds.
// The source, target, interval and scatter are fields of the scene:
//   { "type": "Spawner", "Objectman": "/Path/To/Source", "enemyCount": 5, "timeSpawnMax": 30,
//     "radiun": 8 }
// A copy lands 20 m above the spawner, scattered by whole metres in [-radiun, radiun) on x and
// z, unrotated, scaled (s, source x, source x) with s a whole number from 5 to 19.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class Spawner : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> Objectman;
    int timeSpawnMax = 0;
    float enemyCount = 0;
    int radiun = 0;

    void start() override;
    void update() override;

    float framesSinceSpawn() const { return timeSpawn; }

    static void describe(engine::Describe<Spawner>& d);

  private:
    float timeSpawn = 0;
    bool warned_ = false;
};
