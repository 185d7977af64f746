#pragma once
// Logs each lifecycle hook of its object, so a run shows the engine's order of calls.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class SandboxLifecycle : public engine::Behaviour {
  public:
    std::string label = "object";

    static void describe(engine::Describe<SandboxLifecycle>& d);

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    bool firstUpdate_ = true;
};
