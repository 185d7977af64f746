#pragma once
// Fire on a roof: a short opening shot, then the way to the roof is shown.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class RoofTopFireHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<RoofTopFireHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, pickingPoint;
    float delay = 4;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<RoofTopFireHandler>& d);
};
