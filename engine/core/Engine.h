#pragma once
// The frame loop and the owner of the running world: the loaded scene, time, routines, the
// per-frame hook lists, pending destructions and scene changes, and the engine's systems.
// One Engine exists at a time; game code reaches it through the static helpers (Time,
// SceneManager, Destroy ...), which use Engine::current().

#include <chrono>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/System.h"

namespace engine {

class Behaviour;
class GameObject;
class Scene;
class SceneManagerState;

// A list of behaviours visited each frame. Entries removed while the list is walked are
// blanked and swept afterwards; entries added during a walk wait for the next one.
class HookList {
  public:
    void add(Behaviour* b, int slot);
    void remove(Behaviour* b, int slot);
    template <class F>
    void each(int slot, F&& f) {
        ++walking_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = items_[i]) f(b);
        if (--walking_ == 0) sweep(slot);
    }
    size_t size() const { return items_.size(); }

  private:
    void sweep(int slot);
    std::vector<Behaviour*> items_;
    bool holes_ = false;
    int walking_ = 0;
};

struct TimeState {
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    bool realTime = false;  // frames last as long as they take (a window), not a set length
    std::function<double()> audioClock;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& current();  // the live engine; aborts with a message if there is none
    static Engine* tryCurrent();

    // One frame of `realSeconds` of real time (the caller's clock, or --dt when headless).
    void frame(double realSeconds);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void applicationQuit();  // onApplicationQuit on every running behaviour; call once at exit

    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Scene& scene() { return *scene_; }
    SceneManagerState& sceneManager() { return *sceneManager_; }

    template <class T, class... A>
    T& addSystem(A&&... args) {
        auto sys = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *sys;
        systemsByType_[typeid(T)] = sys.get();
        systems_.push_back(std::move(sys));
        sortSystems();
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Used by objects and behaviours.
    void behaviourRunning(Behaviour* b, bool running);
    void requestDestroy(GameObject* o, float delay);
    void requestDestroy(Behaviour* b, float delay);
    void destroyImmediate(GameObject* o);  // scene unloads and shutdown; game code uses Destroy
    void installScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots);
    bool preloadSystems(std::chrono::steady_clock::time_point until);  // System::preloadStep, each
    size_t hookListSize(int which) const { return lists_[which].size(); }

    // The split of the last frame, and every frame's when collecting is on (--stats, overlay).
    const FrameSplit& lastFrame() const { return lastFrame_; }
    FrameStats& frameStats() { return frameStats_; }
    void setCollectFrameStats(bool on) { collectStats_ = on; }

  private:
    void flushStarts();
    void runFixedSteps();
    void processDestructions();
    void destroyNow(GameObject* o);
    void destroyNow(Behaviour* b);
    void sortSystems();
    void logFrozenFrame();
    void charge(FramePart part);  // the time since the last charge goes to `part`
    template <class F>
    void eachSystem(F&& call);

    static inline Engine* current_ = nullptr;

    TimeState time_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneManagerState> sceneManager_;
    HookList lists_[3];  // update, lateUpdate, fixedUpdate
    std::vector<Ref<Behaviour>> startQueue_;
    struct Pending {
        double at;  // game time
        Ref<GameObject> object;
        Ref<Behaviour> component;
    };
    std::vector<Pending> pendingDestroy_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    bool quitRequested_ = false;
    FrameSplit split_;
    FrameSplit lastFrame_;
    std::chrono::steady_clock::time_point mark_;
    FrameStats frameStats_;
    bool collectStats_ = false;
};

}  // namespace engine
