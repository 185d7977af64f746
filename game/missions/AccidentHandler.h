#pragma once
// A fast car runs into a slow one and leaves a dying person by the wreck.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class AccidentHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<AccidentHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, fastCar, slowCar, hitParticle, dyingPerson, damagedCar, dummySpot;
    float timeDelay = 1, timeOfHit = 2;

    void onEnable() override;
    engine::Routine sequence();

    static void describe(engine::Describe<AccidentHandler>& d);
};
