#pragma once
// Moves the banner to position 1 while its screen is shown and back to position 0 after.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class showHIdeBanner : public engine::Behaviour {
  public:
    static void describe(engine::Describe<showHIdeBanner>& d);
    void start() override;
    void onEnable() override;
    void onDisable() override;
};
