#pragma once
// The drop-off zone of a rescue: the robot arriving ends the carrying, and a fade moves the
// mission on to its next object.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

namespace engine {
class Image;
}

class DropPerson : public engine::Behaviour {
  public:
    using DropThePerson = engine::Event<DropPerson>;
    static inline DropThePerson OnDropingPosition;
    using Object = engine::Ref<engine::GameObject>;

    static constexpr double kFadeWait = 2;

    Object mapPoint, nextObj, lastPoint;
    engine::Ref<engine::Image> fadeImage;
    float fadeAmount = 0.05f, fadeDelay = 0.02f;
    bool once = false;

    void onTriggerEnter(engine::Collider& other) override;
    engine::Routine dropOff();

    static void describe(engine::Describe<DropPerson>& d);
};
