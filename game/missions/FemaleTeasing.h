#pragma once
// Two men pester a woman in the park until she cries out.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

namespace engine {
class Animation;
class Image;
}  // namespace engine
namespace kits {
class WaypointFollower;
}

class FemaleTeasing : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<FemaleTeasing>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam;
    engine::Ref<engine::Animation> crim, crim2;
    float delay = 3;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<FemaleTeasing>& d);
};
