#pragma once
// The spot that ends a level: the robot (or a flying vehicle) entering it completes the level one
// second later, once per spot.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include "engine/core/Event.h"

class FinalSpotHandler : public engine::Behaviour {
  public:
    using LevelComplete = engine::Event<FinalSpotHandler>;
    static inline LevelComplete LevelCompleteHandler;
    static inline LevelComplete cameraChangeEvent;

    bool once = false;

    static void describe(engine::Describe<FinalSpotHandler>& d);
    void onTriggerEnter(engine::Collider& other) override;

  private:
    engine::Routine completion();
};
