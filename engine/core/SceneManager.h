#pragma once
// Scene changes. load() replaces the loaded scene at the end of the frame; loadAsync() reads and
// parses the new scene in the background first, then builds it a root object at a time and has its
// components (and those of the templates it spawns from) preload their assets, then lets the systems
// finish what the preloads handed them (System::preloadStep: the GPU's warm-up), a slice per frame,
// so the old scene (a movie, a loading screen) keeps drawing until the new one is swapped in, at a
// frame of its own; it reports progress. The old scene's objects are all destroyed
// (onDisable, onDestroy); static state stays. A scene file with a fault is reported and the loaded scene
// stays.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LoadError.h"

namespace engine {

class Engine;
class GameObject;
struct SceneBuildJob;

class AsyncLoad {
  public:
    AsyncLoad();
    ~AsyncLoad();

    float progress() const { return progress_.load(); }  // 0 .. 1
    bool isDone() const { return done_.load(); }
    bool failed() const { return failed_.load(); }
    const std::string& sceneName() const { return name_; }
    // A load asked for with its swap held is made ready and then waits; allowSwap() lets it swap
    // in at the next frame's end. Dropped, unswapped, once nobody holds it to allow it.
    void allowSwap() { swapAllowed_ = true; }

  private:
    friend class SceneManagerState;
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false}, failed_{false};
    bool swapAllowed_ = true;
    std::future<std::shared_ptr<const nlohmann::json>> parsed_;  // null: error_ says why
    LoadError error_;
    std::unique_ptr<SceneBuildJob> job_;  // once parsed: the objects being built, then preloaded
};

class SceneManager {
  public:
    static void load(const std::string& name);
    // `swapWhenReady` false: made ready in the background, swapped in once allowed (a splash
    // that must still show for a while prepares its successor meanwhile).
    static std::shared_ptr<AsyncLoad> loadAsync(const std::string& name, bool swapWhenReady = true);
    static std::string activeSceneName();
    // Load at once, outside the frame loop (start-up, tools, tests). Returns the error, if any.
    static std::optional<LoadError> loadNow(const std::string& name);
    static std::optional<LoadError> lastError();
};

class SceneManagerState {
  public:
    void endOfFrame(Engine& e);  // apply a requested load, or the next slice of a background one
    std::optional<LoadError> loadNow(Engine& e, const std::string& name);
    void abandon();  // drop every background load (the engine is going away)
    std::string pending;
    std::vector<std::shared_ptr<AsyncLoad>> async;
    // Headless runs on simulated time finish a background load at the end of the frame that
    // asked for it, so a scripted run sees the same frames whatever the machine's speed.
    bool finishAsyncInFrame = false;
    // Main-thread time a background load may take from one frame to build and preload; a phone
    // frame is 16.7 ms and the old scene still has to draw.
    std::chrono::duration<double> sliceBudget = std::chrono::milliseconds(8);
    // Loads at once preload too, before the swap (a window: the scene's first frame then finds
    // everything it draws made); one asked for within a frame (load()) gives the systems' work a
    // slice and leaves the rest to first use. Off, all is left to first use (headless runs, tests).
    bool preloadInLoadNow = false;
    std::optional<LoadError> lastError;

  private:
    std::optional<LoadError> loadAtOnce(Engine& e, const std::string& name,
                                        std::chrono::steady_clock::time_point prepareUntil);
    std::optional<LoadError> install(Engine& e, const std::string& name, const nlohmann::json& doc,
                                     const std::string& file,
                                     std::chrono::steady_clock::time_point prepareUntil);
    void install(Engine& e, const std::string& name, std::vector<std::unique_ptr<GameObject>> roots);
    bool advance(Engine& e, AsyncLoad& op);  // true once the load has finished, well or not
    void finish(AsyncLoad& op, std::optional<LoadError> err);
};

}  // namespace engine
