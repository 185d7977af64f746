#pragma once
// A bomb goes off on a bus; its bombers stand about the stop.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class BusBlast : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<BusBlast>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, explosionParticles, afterexplosion, driver, pickingSpot;
    float gestureTime = 1, cutSceneEndTime = 1;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<BusBlast>& d);
};
