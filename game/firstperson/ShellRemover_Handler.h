#pragma once
// On a spent-shell template: the new shell is kicked away along its own forward direction and
// removed half a second later.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class ShellRemover_Handler : public engine::Behaviour {
  public:
    static constexpr float kLifetime = 0.5f;
    static constexpr int kMinForce = 40, kMaxForce = 70;  // the upper end is not reached

    static void describe(engine::Describe<ShellRemover_Handler>& d);
    void start() override;
};
