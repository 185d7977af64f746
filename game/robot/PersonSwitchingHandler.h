#pragma once
// Hides the lying figure of the level once the robot holds that person.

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
    int currentLevel = 0;

    static void describe(engine::Describe<PersonSwitchingHandler>& d);
    void SwitchPersons();
    void HidePersonInHand() {}
};
