#pragma once
// A fly-through camera for looking round the city: "Horizontal"/"Vertical" move along the view,
// E and Q rise and sink, the "Mouse X"/"Mouse Y" axes (right button held) turn and tilt.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class FreeCamera : public engine::Behaviour {
  public:
    float speed = 18;      // metres per second
    float lookSpeed = 90;  // degrees per axis unit

    void start() override;
    void update() override;

    static void describe(engine::Describe<FreeCamera>& d);

  private:
    float yaw_ = 0, pitch_ = 0;
};
