#pragma once
// The per-frame and event hooks a component class may override, found at compile time, so the
// engine visits a hook only on the components that have it.

#include <cstdint>
#include <type_traits>

namespace engine {

class Behaviour;
class Collider;
struct Collision;

enum Hook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookStart = 1u << 3,
    kHookTrigger = 1u << 4,
    kHookCollision = 1u << 5,
    kHookQuit = 1u << 6,
};

// Which per-frame hooks a class overrides, found at compile time from its member types.
template <class T>
constexpr uint32_t hooksOf() {
    uint32_t h = 0;
    if (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) h |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) h |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) h |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::start), void (Behaviour::*)()>) h |= kHookStart;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Behaviour::*)(Collider&)>) h |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::onTriggerStay), void (Behaviour::*)(Collider&)>) h |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::onTriggerExit), void (Behaviour::*)(Collider&)>) h |= kHookTrigger;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Behaviour::*)(const Collision&)>)
        h |= kHookCollision;
    if (!std::is_same_v<decltype(&T::onApplicationQuit), void (Behaviour::*)()>) h |= kHookQuit;
    return h;
}

}  // namespace engine
