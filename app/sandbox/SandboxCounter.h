#pragma once
// Counts the runs of the sandbox in the settings store, so a run shows that what the last one
// wrote survived.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class SandboxCounter : public engine::Behaviour {
  public:
    std::string key = "sandboxRuns";

    static void describe(engine::Describe<SandboxCounter>& d);
    void start() override;
};
