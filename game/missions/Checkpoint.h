#pragma once
// One point of a checkpoint chain: anything entering it tells whoever listens.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include <functional>
#include <vector>

class Checkpoint : public engine::Behaviour {
  public:
    using Callback = std::function<void()>;
    // Per instance; the controller of the chain adds itself to the current point only.
    std::vector<std::pair<const void*, Callback>> CheckpointActivated;

    static void describe(engine::Describe<Checkpoint>& d);
    void onTriggerEnter(engine::Collider& other) override;

    void addListener(const void* owner, Callback fn) {
        CheckpointActivated.emplace_back(owner, std::move(fn));
    }
    void removeListener(const void* owner);
};
