#pragma once
// Decides, every time its object becomes active, whether the rating prompt shows: on every
// second activation until the player has rated or disliked.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class RateUsDialogHandler : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> _rateUsDialog;
    int ratevalue = 0;

    static void describe(engine::Describe<RateUsDialogHandler>& d);
    void onEnable() override;
    void Dislike();
};
