/*
 * Declares the street fight, with public entry points for the clip events and private routines
 * that do the waiting.
 */
#pragma once
// A car pulls up and a fight breaks out; the cut scene's own clip events drive it on.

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

class StreetFight : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<StreetFight>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, standingCriminals, realCriminals;
    Object criminal1, criminal2, criminal3, criminal4;
    std::vector<engine::Ref<engine::Animation>> wheelCar1;
    engine::Ref<engine::Image> fadeImage;
    // Both values are passed to fade() together with fadeImage when the car has stopped.
    float fadeAmount = 0.05f, fadeDelay = 0.02f;

    void start() override;
    void StopCar1();
    void GotoHit();

    static void describe(engine::Describe<StreetFight>& d);

  private:
    void cacheClips();
    engine::Routine stopCar();
    engine::Routine hit();
    // Borrowed pointers, null until cacheClips() runs from start() or from an early hit. Only c1_
    // is tested to tell whether that has happened.
    engine::Animation* c1_ = nullptr;
    engine::Animation* c2_ = nullptr;
    engine::Animation* c3_ = nullptr;
    engine::Animation* c4_ = nullptr;
};
