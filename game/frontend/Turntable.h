#pragma once
// Turns its object about the vertical axis at a steady rate: the robots on the shop's stand,
// and the menu camera's pivot circling over the streets.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class Turntable : public engine::Behaviour {
  public:
    float degreesPerSecond = 20;

    static void describe(engine::Describe<Turntable>& d);
    void update() override;
};
