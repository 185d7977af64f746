#pragma once
// The per-frame service of the input module: applies the input queued since the last frame
// before anything else in the frame reads it.

#include "engine/core/System.h"

namespace engine {

class Engine;

class InputSystem : public System {
  public:
    void beginFrame() override;
    FrameOrder order() const override { return FrameOrder::Input; }
};

// Adds the input system to the engine and loads the named axes from content/input.json.
// `withDevices` opens the gamepad subsystem (window builds); headless runs take injected input only.
InputSystem& installInput(Engine& engine, bool withDevices);

// The scripted-play actions of the input module: key, touch, drag.
void registerInputTypes();

}  // namespace engine
