#pragma once
// The platform window and its OpenGL context, through SDL2: OpenGL 3.3 core on the desktop or,
// when asked, OpenGL ES 3.0 (the phone's API; Mesa offers it on the desktop too), landscape, swap interval
// set on every context (re)creation, touches not doubled as mouse events. SDL stays out of this header;
// events are handed on as `const void*` to SDL_Event.

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Steel Warden";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks draw offscreen
    bool vsync = true;
    bool gles = false;  // an OpenGL ES 3.0 context instead of 3.3 core
    // Frames drawn straight into the window need its depth buffer; kept ones have their own.
    bool depthBuffer = true;
};

class SdlWindow {
  public:
    // Null with `error` when there is no display or no usable context.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    struct Events {
        bool quit = false;
        bool enteredBackground = false, leftBackground = false;
        bool resized = false;
        bool focusLost = false, focusGained = false;  // the window stopped / started taking input
    };
    // Handles every pending event (size, background) and passes each to `sink`.
    Events poll(const std::function<void(const void* sdlEvent)>& sink);
    // Blocks until an event arrives or `timeoutMs` passes, then handles it like poll.
    Events wait(int timeoutMs, const std::function<void(const void* sdlEvent)>& sink);
    bool inBackground() const { return background_; }
    // Makes the context current again, remaking it when the platform dropped it; true when the
    // GPU objects of the old one are gone.
    bool restoreContext(std::string& error);

    void swap();
    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }

  private:
    SdlWindow() = default;
    bool makeContext(std::string& error);
    void handle(const void* event, Events& out);
    void updateSize();

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool vsync_ = true;
    bool gles_ = false;
    bool background_ = false;
    bool warnedVsync_ = false;
    bool announced_ = false;  // the context's version is logged once
    int width_ = 0, height_ = 0;
};

}  // namespace engine
