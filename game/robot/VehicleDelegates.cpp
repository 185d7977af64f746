/*
 * Finds the scene's callback holder by walking the active root objects and caches the first match,
 * so later calls skip the search.
 */
#include "game/robot/VehicleDelegates.h"

#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void VehicleDelegates::describe(engine::Describe<VehicleDelegates>&) {}

VehicleDelegates* VehicleDelegates::Instance() {
    if (instance_) return instance_.get();
    auto* e = engine::Engine::tryCurrent();
    // Without a running engine there is no scene to search; nothing is cached, so a later call
    // tries again.
    if (!e) return nullptr;
    for (auto& root : e->scene().roots())
        if (root->activeInHierarchy())
            if (auto* d = root->getComponentInChildren<VehicleDelegates>()) {
                instance_ = d;
                return d;
            }
    return nullptr;
}
