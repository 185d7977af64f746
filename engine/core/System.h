#pragma once
// An engine service with per-frame work (input, physics, audio, rendering, downloads). The
// engine calls these at fixed points of the frame, in the order FrameOrder gives; see
// Engine::frame.

#include <chrono>

#include "engine/core/FrameOrder.h"

namespace engine {

class GameObject;

class System {
  public:
    virtual ~System() = default;
    virtual void beginFrame() {}             // first thing in a frame: poll input, deliver results
    virtual void fixedStep(float /*dt*/) {}  // after every fixedUpdate: simulate, report contacts
    virtual void lateFrame() {}              // after lateUpdate: animation, audio listener
    virtual void render() {}                 // draw the frame
    virtual void endFrame() {}               // after destructions and any scene change
    virtual void sceneChanged() {}           // a new scene has just been installed
    // Work the new scene's preload hooks left with the system (the GPU's copies, the first draw of
    // each kind), done until `until`; true once none is left. A scene is swapped in only then.
    virtual bool preloadStep(std::chrono::steady_clock::time_point /*until*/) { return true; }
    virtual FrameOrder order() const = 0;  // where it runs at each point
};

}  // namespace engine
