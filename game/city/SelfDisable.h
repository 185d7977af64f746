#pragma once
// Switches its object off `delay` seconds of game time after each activation.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

class SelfDisable : public engine::Behaviour {
  public:
    float delay = 0;
    engine::Ref<engine::GameObject> ObjectivePanel;  // carried as content data; not used

    void onEnable() override;

    static void describe(engine::Describe<SelfDisable>& d);

  private:
    engine::Routine switchOff();
};
