#pragma once
// A gas pipe bursts; the man beside it is left hurt.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class gasBlast : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<gasBlast>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, man, man_inPain, pickingSpot;
    static constexpr double kSceneLength = 10.8;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<gasBlast>& d);
};
