#pragma once
// Test harness: an engine with a temporary data folder, scene loading, frame stepping with a
// chosen frame length, and object and field look-ups by path.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneManager.h"

namespace testing_support {

class Harness {
  public:
    Harness();  // quiet log, fresh temporary data folder, content folder of the build
    ~Harness();

    engine::Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }

    // Load a scene from content/scenes at once; returns the error text, empty on success.
    std::string load(const std::string& scene);
    void step(int frames = 1, double dt = 1.0 / 60.0);
    void runFor(double realSeconds, double dt = 1.0 / 60.0);  // frames until that much real time passed

    engine::GameObject* find(const std::string& pathOrName) const;
    template <class T>
    T* component(const std::string& path) const {
        auto* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // A described field of the first component of that type name on the object, as JSON.
    std::optional<nlohmann::json> field(const std::string& path, const std::string& type,
                                        const std::string& field) const;

  private:
    std::unique_ptr<engine::Engine> engine_;
    std::string dataDir_;
};

// A folder of content made by a test: write files into it and point the engine at it.
class TempContent {
  public:
    TempContent();
    ~TempContent();
    void write(const std::string& relative, const std::string& text);
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
    std::string previous_;
};

std::string makeTempDir(const std::string& prefix);

}  // namespace testing_support
