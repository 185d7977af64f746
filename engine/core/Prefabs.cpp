#include "engine/core/Prefabs.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneBuilder.h"

namespace engine {
namespace {

struct PrefabCache {
    // Templates are made and used on the main thread only.
    std::map<std::string, std::unique_ptr<GameObject>> templates;
    std::set<std::string> building;
    std::map<const GameObject*, std::vector<GameObject*>> named;  // by template: what it names
    // Parsed files are also wanted by scenes prepared on a loading thread.
    std::mutex docsMutex;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> docs;
};

PrefabCache& cache() {
    static PrefabCache c;
    return c;
}

}  // namespace

std::string Prefabs::file(const std::string& name) {
    return Paths::content("prefabs/" + name + ".prefab.json");
}

std::shared_ptr<const nlohmann::json> Prefabs::document(const std::string& name, LoadError& error) {
    auto& c = cache();
    {
        std::lock_guard lock(c.docsMutex);
        if (auto it = c.docs.find(name); it != c.docs.end()) return it->second;
    }
    // Parsed outside the lock; two threads racing for the same new file both parse it and the
    // first to finish is kept, which costs a parse but never blocks one load behind another.
    std::string path = file(name);
    auto doc = parseContentFile(path, error);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("object")) {
        error = LoadError{path, "/", "a prefab is an object with an \"object\" entry"};
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(*doc));
    std::lock_guard lock(c.docsMutex);
    return c.docs.emplace(name, std::move(shared)).first->second;
}

GameObject* Prefabs::get(const std::string& name, LoadError* error) {
    auto& c = cache();
    if (auto it = c.templates.find(name); it != c.templates.end()) return it->second.get();
    if (c.building.count(name)) {
        if (error) *error = LoadError{file(name), "/", "prefab \"" + name + "\" refers to itself"};
        return nullptr;
    }
    c.building.insert(name);
    Built b = SceneBuilder::buildPrefab(name);
    c.building.erase(name);
    if (!b) {
        if (error) *error = *b.error;
        return nullptr;
    }
    GameObject* raw = b.roots.front().get();
    c.named[raw] = std::move(b.templates);
    c.templates[name] = std::move(b.roots.front());
    return raw;
}

const std::vector<GameObject*>& Prefabs::templatesNamedBy(const GameObject& tmpl) {
    static const std::vector<GameObject*> none;
    auto& c = cache();
    auto it = c.named.find(&tmpl);
    return it == c.named.end() ? none : it->second;
}

void Prefabs::clear() {
    auto& c = cache();
    c.named.clear();
    c.templates.clear();
    std::lock_guard lock(c.docsMutex);
    c.docs.clear();
}

}  // namespace engine
