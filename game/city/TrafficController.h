#pragma once
// The stop zone in front of a traffic car: a trigger on the car that holds the car (and its
// spinning wheels) while the robot, an enemy or an enemy robot is in front of it. Only the
// exact tags "Player", "Enemy" and "Robot" count. The pause is repeated on every physics step
// while a counting collider stays inside, so when one of two leaves the car stops again on the
// next step.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine
namespace kits {
class WaypointFollower;
}

class TrafficController : public engine::Behaviour {
  public:
    engine::Ref<kits::WaypointFollower> car;
    std::vector<engine::Ref<engine::Animation>> wheelAnims;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static bool counts(const engine::Collider& other);

    static void describe(engine::Describe<TrafficController>& d);

  private:
    void hold();
    void go();
};
