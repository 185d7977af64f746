#pragma once
// A chain of checkpoints walked in order: only the current one is active, the arrow points at
// it, and after the last one the chain and its arrow are gone.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include <vector>

class Checkpoint;
class LookAtTargetController;

class CheckpointController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<Checkpoint>> CheckpointsList;
    engine::Ref<LookAtTargetController> Arrow;
    int CheckpointId = 0;

    static void describe(engine::Describe<CheckpointController>& d);
    void awake() override;
    void onDestroy() override;

    Checkpoint* current() const { return current_.get(); }

  private:
    void makeCurrent(Checkpoint* next);
    void reached();
    engine::Ref<Checkpoint> current_;
};
