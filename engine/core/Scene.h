#pragma once
// A loaded scene: its name and its root objects, which it owns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    GameObject* adopt(std::unique_ptr<GameObject> root);               // becomes a root; activity follows
    std::unique_ptr<GameObject> release(GameObject* root);             // no longer a root of this scene
    GameObject* findPath(std::string_view path) const;                 // "/Root/Child"
    GameObject* findActiveByName(std::string_view name) const;         // first in hierarchy order
    std::vector<GameObject*> findWithTag(std::string_view tag) const;  // active objects only
    void destroyAll();  // every object goes, running onDisable and onDestroy

  private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
