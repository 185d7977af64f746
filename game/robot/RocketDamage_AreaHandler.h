#pragma once
// Removes a spent missile: hides its mesh, sounds the blast and destroys it a second later.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

class RocketDamage_AreaHandler : public engine::Behaviour {
  public:
    bool isEnemy = false;

    static void describe(engine::Describe<RocketDamage_AreaHandler>& d);
    engine::Routine DestroyMissile(engine::Ref<engine::GameObject> missile);
};
