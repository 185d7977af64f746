/*
 * Forwards removal requests to the running engine's queue; with no engine alive, the call aborts.
 */
#include "engine/core/Destroy.h"

#include "engine/core/Engine.h"

namespace engine {

void Destroy(GameObject* object, float delay) {
    Engine::current().requestDestroy(object, delay);
}
void Destroy(Behaviour* component, float delay) {
    Engine::current().requestDestroy(component, delay);
}

}  // namespace engine
