#pragma once
// The loading overlay: fades its full-screen image out, a step every 0.05 s of game time.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/Image.h"

class LoadingHandler : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> LoadingLayer;
    float alphaDecreaseAmount = 0.05f;

    static void describe(engine::Describe<LoadingHandler>& d);
    void start() override;

  private:
    engine::Routine fade();
};
