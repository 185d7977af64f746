#pragma once
// The ambulance sent for a patient stutters and breaks down on the way; the robot must carry
// the patient itself.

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

class AmbulanceHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<AmbulanceHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, patient, ambulanceDriver, pickingSpot, dummyAmbulance;
    engine::Ref<kits::WaypointFollower> ambulance;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<AmbulanceHandler>& d);
};
