#pragma once
// Puts a vehicle back at the world origin, unturned, whenever its own object is switched on or
// off and when `setPos()` is called.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

class OnlyTransformControl : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> bikeForPos;

    static void describe(engine::Describe<OnlyTransformControl>& d);
    void onEnable() override { setPos(); }
    void onDisable() override { setPos(); }
    void setPos();
};
