#pragma once
// Criminals hold a place; on dual levels officers stand there too and one may fall.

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

class HiestHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<HiestHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, realCriminals, dummyOfficers, realOfficers, pickingPosition;
    engine::Ref<engine::Animation> OfficerToDie;
    float delayTime = 5;
    bool isDualLevel = false;

    void onEnable() override;
    void ShowPickingPosition();
    engine::Routine sequence();

    static void describe(engine::Describe<HiestHandler>& d);
};
