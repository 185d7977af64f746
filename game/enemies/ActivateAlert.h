#pragma once
// The alert zone of a melee enemy: the robot stepping in makes the enemy run along its path.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class ActivateAlert : public engine::Behaviour {
  public:
    using AlertTarget = engine::Event<ActivateAlert, engine::Transform*>;
    static inline AlertTarget OnAlertTarget;

    engine::Ref<engine::Transform> parent_;

    static void describe(engine::Describe<ActivateAlert>& d);
    void onTriggerEnter(engine::Collider& other) override;
    bool fired() const { return once; }

  private:
    bool once = false;
};
