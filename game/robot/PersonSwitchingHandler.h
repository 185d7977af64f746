#pragma once
// Once the robot holds a person: hides the level's lying figure and shows the one in the robot's
// arms, which goes again when the carrying ends.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class PersonSwitchingHandler : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> level1LyingPerson, level4LyingPerson, level6LyingPerson,
        level7LyingPerson, level8LyingPerson;
    engine::Ref<engine::GameObject> personInHand;  // the figure the robot carries
    int currentLevel = 0;

    static void describe(engine::Describe<PersonSwitchingHandler>& d);
    void SwitchPersons();
    void HidePersonInHand();
};
