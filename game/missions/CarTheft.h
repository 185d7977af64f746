#pragma once
// Thieves break into the police cars; the stand-ins give way to the real thieves.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class CarTheft : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<CarTheft>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, realCriminals;
    float delayTime = 5;

    void onEnable() override;
    engine::Routine sequence();

    static void describe(engine::Describe<CarTheft>& d);
};
