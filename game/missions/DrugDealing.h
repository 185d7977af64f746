#pragma once
// Dealers trade behind a block; after the opening shot the real dealers take their places.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class DrugDealing : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<DrugDealing>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, realCriminals;
    static constexpr double kSceneLength = 6;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<DrugDealing>& d);
};
