#pragma once
// Base of the enemies' death hook: told who killed them. Does nothing by itself.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {
class GameObject;
}

class FlightOnDead : public engine::Behaviour {
  public:
    static void describe(engine::Describe<FlightOnDead>& d);
    virtual void OnDead(engine::GameObject* killer);
};
