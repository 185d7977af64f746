#pragma once
// Subscribes to the pinger's event while active; logs what it hears.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class SandboxListener : public engine::Behaviour {
  public:
    std::string label = "listener";

    static void describe(engine::Describe<SandboxListener>& d);
    void onEnable() override;
    void onDisable() override;

  private:
    void onPing(int n);
    engine::Subscriptions subs_;
};
