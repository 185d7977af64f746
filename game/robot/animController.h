#pragma once
// The punch combo bound to buttons and clip events: sets an animator boolean for a short time
// and switches the fists' and foot's colliders on while a combo can land.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class CapsuleCollider;
class GameObject;
}  // namespace engine

class animController : public engine::Behaviour {
  public:
    static constexpr double kComboColliderTime = 3;
    static constexpr double kButtonRestTime = 6;

    engine::Ref<engine::Animator> Object;
    float punchAnimDelayTime = 0.5f;
    engine::Ref<engine::CapsuleCollider> punchComborightHand;
    engine::Ref<engine::CapsuleCollider> punchComboleftHand;
    engine::Ref<engine::CapsuleCollider> kickCombo;
    engine::Ref<engine::CapsuleCollider> kickCollider;

    static void describe(engine::Describe<animController>& d);
    void PunchAnim(std::string myValue);
    void ComboColliderOn();
    void disableMe(engine::GameObject* button);

  private:
    engine::Routine resetBool(std::string name);
    engine::Routine collidersOff();
    engine::Routine restButton(engine::Ref<engine::GameObject> button);
    void setColliders(bool on);
};
