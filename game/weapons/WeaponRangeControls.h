#pragma once
// Keyboard play of the weapons in their test range, standing in for the first-person player and
// its input: G holds the trigger, R reloads, 1-3 draw a gun, B switches the fire mode, V makes the
// off-hand blow, Q sprints. Only the drawn gun is active; what it reports goes to the debug log
// ("gun Rifle", "bullets 29/30", "range hit Target2") for scripted play.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class WeaponBehavior;

class WeaponRangeControls : public engine::Behaviour {
  public:
    std::vector<engine::Ref<WeaponBehavior>> guns;
    int current = 0;

    static void describe(engine::Describe<WeaponRangeControls>& d);
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void draw(int slot);

  private:
    engine::Subscriptions subs_;
    float reloadPose_ = 0;
};
