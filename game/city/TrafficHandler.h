#pragma once
// Per-level traffic clean-up: a few levels need streets without some of the cars (or without
// the walking people) where their cut scenes play. It runs once, `cleanUpAfter` seconds of game
// time after the city starts in gameplay; a negative delay switches it off (the city viewer).
// Cars and civilians are counted from 1 in the rules below:
//   level 10: every civilian off; levels 0 and 9: cars 3 onwards off; level 2: cars 1 and 2;
//   level 4: car 4; level 6: cars 3, 4 and 5; level 16: car 3.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

class TrafficHandler : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> trafficCars;
    std::vector<engine::Ref<engine::GameObject>> civilians;
    float cleanUpAfter = 5;

    void start() override;
    void cleanUp();  // the rules above, for GameConstants::currentLevel

    static void describe(engine::Describe<TrafficHandler>& d);
};
