#pragma once
// The rating prompt's buttons: rate (the store page, and the prompt never returns), not now,
// never.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class RateUsHandler : public engine::Behaviour {
  public:
    static void describe(engine::Describe<RateUsHandler>& d);
    void start() override;

    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};
