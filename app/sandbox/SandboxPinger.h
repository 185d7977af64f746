#pragma once
// Raises its event every `interval` seconds of game time from a routine, and blinks `target`
// off and on again, so the run shows routines, activation and events working together.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class SandboxPinger : public engine::Behaviour {
  public:
    using Ping = engine::Event<SandboxPinger, int>;
    static inline Ping Pinged;

    float interval = 0.5f;
    engine::Ref<engine::GameObject> target;

    static void describe(engine::Describe<SandboxPinger>& d);
    void start() override;

  private:
    engine::Routine pingLoop();
    int count_ = 0;
};
