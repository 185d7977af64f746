#pragma once
// Criminals shoot a civilian and run; two civilians are then rescued one after the other, the
// second after a fade that moves the pick-up place.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace engine {
class Image;
}

class TriosLevelHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<TriosLevelHandler>;
    using ExitPickingPosition = engine::Event<TriosLevelHandler>;
    using PickingUpPosition = engine::Event<TriosLevelHandler, engine::Transform*>;
    static inline ShowObjective ShowLevelObjective;
    static inline ExitPickingPosition OnExitPickingPosition;
    static inline PickingUpPosition SetPickUpPosition;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, dummyCriminals, dummyCivilians, pickingPosition1, realCivilian, realCriminals,
        pickingPosition2, realCivilian2;
    float delayTime = 5, fadeAmount = 0.05f, fadeDelay = 0.02f;
    engine::Ref<engine::Image> blackImage;

    void onEnable() override;
    void ShowCriminals();
    void ShowPickingPosition();
    engine::Routine sequence();
    engine::Routine secondRescueFade();

    static void describe(engine::Describe<TriosLevelHandler>& d);

  private:
    float alpha_ = 0;  // the overlay's colour as last set
};
