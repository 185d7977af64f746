#pragma once
// A walker is knocked down by a car that drives on; traffic comes back once the scene ends.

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
#include <vector>

class PersonHitHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<PersonHitHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, walkingPerson, pickingSpot, realInjuredPerson, trafficCar;
    std::vector<engine::Ref<engine::Animation>> wheelAnims;
    float hitDelay = 2, walkingDelay = 1;

    void awake() override;
    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<PersonHitHandler>& d);
};
