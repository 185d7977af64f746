/*
 * Declares the invasion scene, whose references and wait times are set as fields and used by the
 * routine that start() launches.
 */
#pragma once
// Enemy robots march in, in two groups.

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

class RobotInvasion : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<RobotInvasion>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, cutScene, firstPoint, robotGroup2;
    engine::Ref<engine::Animation> robot1, robot2;
    engine::Ref<kits::WaypointFollower> robotSpline1, robotSpline2;
    // These are waits in a row, not clock times: the defaults 1, 1 and 3 end the scene after 5
    // seconds.
    float group2ActiveTime = 1, activeWalk = 1, cutSceneEndTime = 3;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<RobotInvasion>& d);
};
