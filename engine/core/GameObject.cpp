/*
 * Keeps the tree of scene objects and decides when their components wake, enable and stop. Each
 * object caches whether it is active in the hierarchy; a change to its own flag, or being adopted
 * by a parent, recomputes that cache and carries the change down the tree, running component hooks
 * on the way. A parent owns its children and an object owns its components, so raw pointers handed
 * out here last only as long as the owner keeps the object.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

bool GameObject::isBeingDestroyed(const Behaviour& b) {
    return b.destroying_;
}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it points to within the object.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    Engine::current().scene().adopt(std::move(obj));
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

void GameObject::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

GameObject* GameObject::parent() const {
    // A root has no parent transform and gives null, which ends the upward walks in path and
    // sendMessageUpwards.
    return transform_.parent_ ? &transform_.parent_->gameObject() : nullptr;
}

std::string GameObject::path() const {
    std::string p;
    for (const GameObject* o = this; o; o = o->parent()) p = "/" + o->name_ + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    propagateActivity();
}

bool GameObject::computeActive() const {
    if (!activeSelf_ || pendingDestroy_) return false;
    // Reads the parent's cached flag instead of climbing the tree, so a parent must be updated
    // before its children. A root counts as active only once it has a scene.
    if (GameObject* p = parent()) return p->activeInHierarchy_;
    return scene_ != nullptr;
}

void GameObject::propagateActivity() {
    bool want = computeActive();
    // An unchanged result ends the walk, because the children's answers depend on this flag:
    // switching on a child under an inactive parent stops here and runs no hooks.
    if (want == activeInHierarchy_) return;
    activeInHierarchy_ = want;

    // Hooks may add components or children, or change activity again: walk snapshots and
    // stop as soon as this object's state is no longer the one being applied.
    std::vector<Behaviour*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Behaviour* c : comps) {
        if (activeInHierarchy_ != want) break;
        if (want) {
            c->ensureAwake();
            if (activeInHierarchy_ != want) break;
            c->refresh();
        } else {
            c->stopAllRoutines();
            c->refresh();
        }
    }

    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids) {
        // A hook may have removed or destroyed this child, so the pointer is only compared with
        // the current list before anything is called through it.
        bool stillChild = std::any_of(children_.begin(), children_.end(),
                                      [ch](const std::unique_ptr<GameObject>& c) { return c.get() == ch; });
        if (stillChild) ch->propagateActivity();
    }
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->setSceneRecursive(s);
}

Behaviour* GameObject::addComponent(const TypeInfo& type) {
    return attach(type.create(), type, type.hooks);
}

Behaviour* GameObject::attach(std::unique_ptr<Behaviour> b, const TypeInfo& type, uint32_t hooks) {
    Behaviour* raw = b.get();
    // The owner, type and hook mask are set before any hook can run. On an inactive object nothing
    // wakes now; propagateActivity does it when the object becomes active.
    raw->object_ = this;
    raw->type_ = &type;
    raw->hooks_ = hooks;
    components_.push_back(std::move(b));
    if (activeInHierarchy_) {
        raw->ensureAwake();
        raw->refresh();
    }
    return raw;
}

bool GameObject::sendMessage(std::string_view op, const Value& arg, bool requireReceiver) {
    bool received = false;
    if (activeInHierarchy_) {
        // Operations may add components while they run, so the loop walks a copy of the list; ones
        // added meanwhile don't get this message.
        std::vector<Behaviour*> comps;
        for (auto& c : components_) comps.push_back(c.get());
        for (Behaviour* c : comps) {
            if (c->destroying_ || !c->type_) continue;
            if (const OpInfo* o = c->type_->op(op)) {
                o->call(*c, arg);
                received = true;
            }
        }
    }
    if (!received && requireReceiver) log("message " + std::string(op) + " has no receiver on " + path());
    return received;
}

bool GameObject::sendMessageUpwards(std::string_view op, const Value& arg, bool requireReceiver) {
    bool received = false;
    // The call stands left of the || so that every ancestor is reached even after one has
    // answered. Passing false keeps each level quiet, leaving at most one log line, written below.
    for (GameObject* o = this; o; o = o->parent()) received = o->sendMessage(op, arg, false) || received;
    if (!received && requireReceiver) log("message " + std::string(op) + " has no receiver above " + path());
    return received;
}

GameObject* GameObject::adoptChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    // The parent and scene links must be in place before propagateActivity, which reads them to
    // decide whether the child wakes. The child is also in the list by then, so its hooks already
    // find it among the parent's children.
    raw->transform_.parent_ = &transform_;
    raw->setSceneRecursive(scene_);
    raw->transform_.markDirty();
    children_.push_back(std::move(child));
    raw->propagateActivity();
    return raw;
}

GameObject* GameObject::findChild(std::string_view relativePath) const {
    Transform* t = transform_.find(relativePath);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace engine
