#pragma once
// Robbers hold an office lobby; after the opening shot the real robbers take their places.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class OfficeRobbery : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<OfficeRobbery>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, realCriminals;
    static constexpr double kSceneLength = 6;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<OfficeRobbery>& d);
};
