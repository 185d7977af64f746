#pragma once
// Spawning: a deep copy of an object with its children and components. References into the copy
// point to the copy's own objects, references outside it are kept. The copy lands at the root of
// the loaded scene (or under parent) and becomes active there if its flags say so.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
GameObject* instantiateMapped(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent, CloneMap& map);
template <class T>
T* Instantiate(const T& component, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    CloneMap map;
    if (!instantiateMapped(component.gameObject(), &position, &rotation, parent, map)) return nullptr;
    return map.remap(const_cast<T*>(&component));
}

}  // namespace engine
