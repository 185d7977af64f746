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

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/LoadError.h"

namespace engine {

struct Built {
    std::vector<std::unique_ptr<GameObject>> roots;
    // The spawning templates its references name, and those theirs name (owned by Prefabs): what
    // a load prepares besides the objects themselves.
    std::vector<GameObject*> templates;
    std::optional<LoadError> error;
    explicit operator bool() const { return !error; }
};

// Reads and parses one content file; every scene and prefab file comes through here.
std::optional<nlohmann::json> parseContentFile(const std::string& file, LoadError& error);

class SceneBuilder {
  public:
    // A scene file: { "objects": [ ... ] }, with an optional "name" and, when a generator in
    // tools/content wrote it, "generated" (text naming the generator: the file is never edited by hand).
    static Built buildScene(const std::string& file, const nlohmann::json& doc);
    // The same a root object at a time, so that a background load can spread it over frames:
    // start, buildNext() until it returns false, then finish(). `doc` must outlive the builder.
    static std::unique_ptr<SceneBuilder> start(const std::string& file, const nlohmann::json& doc);
    bool buildNext();  // false once every root is built or a fault was found
    Built finish();    // resolves the references: the roots, or the error
    // A prefab file: { "object": { ... } } -> one detached root.
    static Built buildPrefab(const std::string& name);
    static std::string sceneFile(const std::string& name);

  private:
    SceneBuilder(std::string file) { ctx_.file = std::move(file); }
    void guarded(const std::function<void()>& build);
    void checkSceneKeys(const nlohmann::json& doc);
    bool checkPrefabKeys(const nlohmann::json& doc);
    bool buildObject(const nlohmann::json& j, const std::string& pointer, std::unique_ptr<GameObject>& out,
                     int depth);
    bool applyProperties(GameObject& o, const nlohmann::json& j, const std::string& pointer,
                         bool isPrefabUse);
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
    std::vector<GameObject*> templates_;
    const nlohmann::json* doc_ = nullptr;  // the scene being built by start/buildNext
    size_t next_ = 0;
    Built partial_;
};

}  // namespace engine
