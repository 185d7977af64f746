#pragma once
// Base of every component. Override only the hooks you need: the engine visits a per-frame hook
// only on the components whose class overrides it.
//
// Lifecycle: awake once, when the object is first active in the hierarchy (even if the component
// is disabled); onEnable each time the component becomes active and enabled, onDisable each time
// it stops being so and before destruction; start once, before the first update or fixedUpdate;
// onDestroy when destroyed, if awake ran.
//
// preload: a background scene load calls it on each of the new scene's components and of the
// spawning templates it names, spread over frames, before the scene is swapped in (the object is
// built but in no scene, awake has not run; a template never wakes); so may a load at once. A
// component that reads files (meshes, textures, sounds) loads them here, and one that draws tells
// the renderer what it will draw, so awake finds them ready and no frame stalls on first use. It may not be
// called at all; awake must not rely on it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Hooks.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Behaviour : public Object {
  public:
    Behaviour() = default;
    ~Behaviour() override;

    virtual void preload() {}
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return running_; }
    uint32_t hooks() const { return hooks_; }
    const TypeInfo* typeInfo() const { return type_; }

    template <class T>
    T* getComponent() const;

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();

    // Call a method of this component after `delay` seconds of game time (a one-step routine).
    template <class T>
    RoutineHandle invoke(void (T::*method)(), double delay) {
        return startRoutine(invokeLater(static_cast<T*>(this), method, delay));
    }

  private:
    friend class GameObject;
    friend class Engine;
    friend class HookList;
    friend class SceneBuilder;
    template <class T>
    friend struct Describe;
    friend struct TypeInfo;

    template <class T>
    static Routine invokeLater(T* self, void (T::*method)(), double delay) {
        co_await wait(delay);
        (self->*method)();
    }

    void refresh();  // bring running_ in line with enabled_ and the object's activity
    void ensureAwake();

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroying_ = false;
    int listIndex_[3] = {-1, -1, -1};
};

}  // namespace engine

template <class T>
T* engine::Behaviour::getComponent() const {
    return object_->getComponent<T>();
}
