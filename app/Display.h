#pragma once
// The seam between the game's loop and the window: a build with rendering opens a window and
// installs its systems; headless runs need none of it.

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class Engine;
}

class Display {
  public:
    virtual ~Display() = default;
    virtual bool pumpEvents() = 0;  // false once the window was closed
    virtual bool saveScreenshot(const std::string& file, std::string& error) = 0;
    virtual void waitForNextFrame() {}  // frame-rate cap

    // Every polled window event (an SDL_Event*), for the input module.
    std::function<void(const void* sdlEvent)> eventSink;
    // True when the window goes to the background (minimised, hidden, app paused), false on
    // return; pumpEvents blocks in between, so audio should fall silent here.
    std::function<void(bool background)> backgroundSink;
    // True when the window loses the keyboard focus, false when it has it again; the window still
    // draws, but nobody is playing.
    std::function<void(bool lost)> focusSink;
};

// Opens the window and adds the rendering systems to the engine; null with `error` when there
// is no display or no usable graphics context.
std::unique_ptr<Display> openDisplay(engine::Engine& engine, const Options& options, std::string& error);
