#pragma once
// Builds objects from scene and prefab content (JSON). Nothing is touched until the whole file
// has been read: a file with any fault yields one error naming the file and the place in it, and
// whatever was running goes on.
//
// A scene file: { "name", "objects": [ ... ] } and optionally "generated" (text: the tool that
// wrote the file, which is rerun instead of editing it). A prefab file: { "object": { ... } }.
// Object entry: { "name", "id", "tag", "layer", "active", "position", "rotation", "scale",
//                 "components": [ { "type": "Name", field: value, ... } ], "children": [ ... ] }
// or a prefab instance: { "prefab": "Name", and any of name/tag/layer/active/position/rotation/
//                 scale, "components": [ { "type": existing type, fields to change } ] }
// References: "/Root/Child" (a path from the scene's roots), "#id" (an id in the same file or
// prefab instance), "prefab:Name" (the prefab itself, for spawning). null for none.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Describe.h"

namespace engine {

struct LoadError {
    std::string file;
    std::string path;  // JSON pointer, or "line L, column C" for a parse error
    std::string message;
    std::string text() const { return file + ": " + (path.empty() ? "" : path + ": ") + message; }
};

struct Built {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::optional<LoadError> error;
    explicit operator bool() const { return !error; }
};

// Parsed content files, cached by path so prefabs are read once. Thread-safe reads.
std::optional<nlohmann::json> parseContentFile(const std::string& file, LoadError& error);

class SceneBuilder {
public:
    // A scene file: { "objects": [ ... ] }, with an optional "name" and, when a generator in
    // tools/content wrote it, "generated" (text naming the generator: the file is never edited by hand).
    static Built buildScene(const std::string& file, const nlohmann::json& doc);
    // A prefab file: { "object": { ... } } -> one detached root.
    static Built buildPrefab(const std::string& name);
    static std::string prefabFile(const std::string& name);
    static std::string sceneFile(const std::string& name);

private:
    SceneBuilder(std::string file) { ctx_.file = std::move(file); }
    bool buildObject(const nlohmann::json& j, const std::string& pointer, std::unique_ptr<GameObject>& out,
                     int depth);
    bool applyProperties(GameObject& o, const nlohmann::json& j, const std::string& pointer, bool isPrefabUse);
    bool applyComponents(GameObject& o, const nlohmann::json& list, const std::string& pointer,
                         bool isPrefabUse);
    bool loadFields(Behaviour& b, const TypeInfo& t, const nlohmann::json& j, const std::string& pointer);
    bool resolve(const std::vector<std::unique_ptr<GameObject>>& roots);
    bool fail(const std::string& pointer, std::string message);

    LoadContext ctx_;
    std::optional<LoadError> error_;
    std::unordered_map<std::string, GameObject*> ids_;  // scope + "#" + id
    int scopeCounter_ = 0;
    std::vector<std::string> prefabStack_;
};

// Prefab templates for spawning: built once, kept detached (never active), owned here.
class Prefabs {
public:
    static GameObject* get(const std::string& name, LoadError* error = nullptr);
    static void clear();
};

// Deep copy of an object with its children and components; references into the copy point to
// the copy's own objects, references outside it are kept. The copy lands at the root of the
// loaded scene (or under parent) and becomes active there if its flags say so.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* instantiateMapped(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent, CloneMap& map);
template <class T>
T* Instantiate(const T& component, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    CloneMap map;
    if (!instantiateMapped(component.gameObject(), &position, &rotation, parent, map)) return nullptr;
    return map.remap(const_cast<T*>(&component));
}

// Removal at the end of this frame, or after `delay` seconds of game time.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Behaviour* component, float delay = 0);

// Objects of the loaded scene: "/Root/Child" by path, or a bare name for the first active
// object of that name.
GameObject* find(std::string_view pathOrName);
std::vector<GameObject*> findWithTag(std::string_view tag);

}  // namespace engine
