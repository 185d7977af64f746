#pragma once
// Shows the banner when the main menu's banner holder starts.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class BannerLoaderOnMainMenu : public engine::Behaviour {
  public:
    static void describe(engine::Describe<BannerLoaderOnMainMenu>& d);
    void start() override;
};
