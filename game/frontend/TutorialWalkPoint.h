#pragma once
// A trigger zone of the tutorial's walk: reached once by the player, it shows the next zone of
// its chain, ends the walk (the last zone) or, as the flight target, ends the flight.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class TutorialHandler;

class TutorialWalkPoint : public engine::Behaviour {
  public:
    engine::Ref<TutorialHandler> tutorialHandler;
    engine::Ref<engine::GameObject> nextPoint;
    bool isLevelComplete = false;
    bool ischeckpoints = false;

    static void describe(engine::Describe<TutorialWalkPoint>& d);
    void onTriggerEnter(engine::Collider& other) override;

  private:
    bool once = false;
};
