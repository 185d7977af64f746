#pragma once
// Throws its body once along its own up axis on the first physics step: a figure flung by a
// blast in a cut scene.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {
class Rigidbody;
}

class ThrowCharacterScript : public engine::Behaviour {
  public:
    float thrust = 0;
    engine::Ref<engine::Rigidbody> rb;
    bool isThrow = false;

    static void describe(engine::Describe<ThrowCharacterScript>& d);
    void start() override;
    void fixedUpdate() override;
};
