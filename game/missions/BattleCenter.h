#pragma once
// Marks the centre of a robot battle arena for the level content; it does nothing in play.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class BattleCenter : public engine::Behaviour {
  public:
    bool FixedFloor = true;
    static void describe(engine::Describe<BattleCenter>& d);
};
