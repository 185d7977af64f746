#pragma once
// The prefab registry. A prefab file is read and parsed once per run; scenes that place the
// prefab and the spawning template below are all built from that parsed form.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/LoadError.h"

namespace engine {

class GameObject;

class Prefabs {
  public:
    // The template for spawning: built once, kept detached (never active), owned here.
    static GameObject* get(const std::string& name, LoadError* error = nullptr);
    // The templates a template's references name, theirs included (a rocket's blast).
    static const std::vector<GameObject*>& templatesNamedBy(const GameObject& tmpl);
    // The parsed prefab file, checked to be { "object": { ... } }; null with `error` filled when
    // it cannot be read or has the wrong shape. Safe to call from a loading thread.
    static std::shared_ptr<const nlohmann::json> document(const std::string& name, LoadError& error);
    static std::string file(const std::string& name);
    // Forgets templates and parsed files (content changed on disk, or the engine is going).
    static void clear();
};

}  // namespace engine
