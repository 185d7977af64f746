#pragma once
// A scene object: name, tag, layer, active flag, a transform, ordered children and components.
// An object is active in the hierarchy when it and all its ancestors are active and it sits in
// the loaded scene (templates and objects being built are not).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace engine {

class Behaviour;
class Scene;
struct TypeInfo;

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new, active object at the root of the loaded scene.
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; out-of-range values are clamped

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene* scene() const { return scene_; }
    std::string path() const;  // "/Root/Child"
    bool pendingDestroy() const { return pendingDestroy_; }

    // Components. addComponent on an active object runs awake and onEnable at once.
    template <class T>
    T* addComponent();
    Behaviour* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

    // Call the named operation on every component of this object that has it. Returns whether
    // any did; logs when none did and a receiver was required.
    bool sendMessage(std::string_view op, const Value& arg = {}, bool requireReceiver = true);
    bool sendMessageUpwards(std::string_view op, const Value& arg = {}, bool requireReceiver = true);

    GameObject* findChild(std::string_view relativePath) const;  // "Arm/Hand"
    // Append a new child (keeping its local transform); it wakes if this object is active.
    GameObject* adoptChild(std::unique_ptr<GameObject> child);

  private:
    // Out of line so this header needs only Behaviour's name, not its body.
    static bool isBeingDestroyed(const Behaviour& b);

    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class Behaviour;
    friend class SceneBuilder;

    Behaviour* attach(std::unique_ptr<Behaviour> b, const TypeInfo& type, uint32_t hooks);
    void propagateActivity();  // recompute activeInHierarchy_ here and below, running hooks
    bool computeActive() const;
    void setSceneRecursive(Scene* s);
    template <class T, class F>
    void collectInChildren(bool includeInactive, F&& each) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
};

}  // namespace engine

template <class T>
T* engine::GameObject::addComponent() {
    return static_cast<T*>(addComponent(TypeRegistry::infoFor<T>()));
}

template <class T>
T* engine::GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !isBeingDestroyed(*c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> engine::GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !isBeingDestroyed(*c)) out.push_back(t);
    return out;
}

template <class T, class F>
void engine::GameObject::collectInChildren(bool includeInactive, F&& each) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !isBeingDestroyed(*c))
            if (!each(t)) return;
    for (auto& ch : children_) ch->collectInChildren<T>(includeInactive, each);
}

template <class T>
T* engine::GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    collectInChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> engine::GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* engine::GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}
