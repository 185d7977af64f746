#pragma once
// A gang beats a man; a fade moves the scene on to the gang standing round their victim.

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

class BeatingAnInnocent : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<BeatingAnInnocent>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, rescueObjs, criminal3, criminal4, criminal5;
    engine::Ref<engine::Animation> criminal1, criminal2;
    engine::Ref<engine::Image> fadeImage;
    float punchTime = 1, kickTime = 1, endTime = 1, fadeAmount = 0.05f, fadeDelay = 0.02f;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<BeatingAnInnocent>& d);
};
