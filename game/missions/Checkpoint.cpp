#include "game/missions/Checkpoint.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"

void Checkpoint::describe(engine::Describe<Checkpoint>&) {}

void Checkpoint::removeListener(const void* owner) {
    std::erase_if(CheckpointActivated, [owner](const auto& e) { return e.first == owner; });
}

void Checkpoint::onTriggerEnter(engine::Collider&) {
    engine::log("Activate");
    auto listeners = CheckpointActivated;  // a listener may move the chain on and unhook itself
    for (auto& [owner, fn] : listeners) fn();
}
