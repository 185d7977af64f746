#pragma once
// Keyboard play of the first-person player in its test scene, standing in for the HUD and the
// coordinator there: the move keys walk (through the stick axes), left shift sprints, C crouches,
// Space jumps, Z toggles the sights, E uses what the reticle rests on, V switches between the
// first- and third-person view, B starts 3 s of bullet time, 1 2 3 draw a weapon, G throws a
// grenade, H takes 10 damage. It writes the player's health and zoom to the debug log as they
// change ("fps health 0.45", "fps zoomed 1") for scripted play.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

class FPSPlayer;

class FirstPersonTestControls : public engine::Behaviour {
  public:
    engine::Ref<FPSPlayer> player;

    static void describe(engine::Describe<FirstPersonTestControls>& d);
    void update() override;

  private:
    float lastHealth_ = -1;
    int lastZoom_ = -1;
};
