#pragma once
// The death hook of an object whose health the vehicle damage manager tracks: notes whether a
// driven vehicle was the killer.

#include <cstdint>

#include "engine/core/DescribeFwd.h"
#include "game/robot/FlightOnDead.h"

class EnemyDead : public FlightOnDead {
  public:
    int32_t ScoreAdd = 250;

    static void describe(engine::Describe<EnemyDead>& d);
    void OnDead(engine::GameObject* killer) override;
};
