/*
 * Keeps a scene's root objects in one owning list and answers lookups by walking down from them in
 * list order. Objects enter through adopt and leave through release or destroyAll, and the raw
 * pointers handed out own nothing. Lookup by name or tag skips an inactive object with everything
 * below it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::adopt(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->transform().parent_ = nullptr;
    raw->transform().markDirty();
    raw->setSceneRecursive(this);
    roots_.push_back(std::move(root));
    // Comes last, so that whatever runs on activation already finds the object among the roots and
    // with its scene set.
    raw->propagateActivity();
    return raw;
}

std::unique_ptr<GameObject> Scene::release(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

GameObject* Scene::findPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        // Roots may share a name: for "/A/B", a first root A without a child B does not end the
        // search, and the next A is tried.
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* g = r->findChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

static GameObject* firstActive(GameObject* g, std::string_view name) {
    if (!g->activeInHierarchy()) return nullptr;
    if (g->name() == name) return g;
    for (auto& ch : g->children())
        if (GameObject* f = firstActive(ch.get(), name)) return f;
    return nullptr;
}

GameObject* Scene::findActiveByName(std::string_view name) const {
    for (auto& r : roots_)
        if (GameObject* f = firstActive(r.get(), name)) return f;
    return nullptr;
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto walk = [&](auto& self, GameObject* g) -> void {
        if (!g->activeInHierarchy()) return;
        if (g->compareTag(tag)) out.push_back(g);
        for (auto& ch : g->children()) self(self, ch.get());
    };
    for (auto& r : roots_) walk(walk, r.get());
    return out;
}

void Scene::destroyAll() {
    auto* e = Engine::tryCurrent();
    while (!roots_.empty()) {
        GameObject* r = roots_.front().get();
        if (e) e->destroyImmediate(r);
        // The engine may or may not have taken the root out of the list, so it is erased here if
        // it is still in front. Without an engine this line does all the work.
        if (!roots_.empty() && roots_.front().get() == r) roots_.erase(roots_.begin());
    }
}

}  // namespace engine
