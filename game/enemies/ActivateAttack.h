#pragma once
// The attack zone of a melee enemy (its body's child 8): the robot stepping in makes the enemy
// chase and strike it. Fires once, then switches its own object off until re-armed.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class ActivateAttack : public engine::Behaviour {
  public:
    using AttackTarget = engine::Event<ActivateAttack, engine::Transform*, engine::Transform*>;
    static inline AttackTarget OnAttackTarget;

    engine::Ref<engine::Transform> parent_;
    bool once = false;

    static void describe(engine::Describe<ActivateAttack>& d);
    void onTriggerEnter(engine::Collider& other) override;
};
