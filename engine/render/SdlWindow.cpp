/*
 * Opens an SDL window with an OpenGL context and boils SDL's event stream down to a few flags per
 * call. Opening leaves the context to makeContext, which restoreContext runs again after the
 * platform drops one, so both paths share the version check and the swap interval. Events from
 * poll and wait go through handle, which keeps background_ and the drawable size current between
 * calls. The size is also published to Screen for code that has no window at hand.
 */
#include "engine/render/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& o, std::string& error) {
    // One finger is one input: SDL would otherwise add a mouse event for every touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers nobody can see; a player would get a game
    // running in the void, so those count only when asked for by name (SDL_VIDEODRIVER).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        // No SdlWindow exists yet whose destructor could balance the SDL_InitSubSystem above, so
        // it is undone by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display (SDL found only its " + driver + " video driver; is DISPLAY set?)";
        return nullptr;
    }
    // From here on a failed return destroys w, and its destructor releases whatever was made so
    // far along with the video subsystem.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->vsync_ = o.vsync;
    w->gles_ = o.gles;
    // SDL picks the window's pixel format from these attributes, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depthBuffer ? 24 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, o.width), std::max(1, o.height), flags);
    if (!w->window_) {
        error = std::string("cannot create a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!w->makeContext(error)) return nullptr;
    w->updateSize();
    return w;
}

// The context goes before the window it was made for, and the quit comes last to match the init in
// open. Either pointer may still be null when open gave up early.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::makeContext(std::string& error) {
    auto* win = static_cast<SDL_Window*>(window_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    const char* wanted = gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    context_ = SDL_GL_CreateContext(win);
    if (!context_) {
        error = std::string("no ") + wanted + " context (" + SDL_GetError() + ")";
        return false;
    }
    int version = epoxy_gl_version();
    // epoxy reports 3.3 as 33. The first test is true when the kind is wrong, desktop GL while
    // gles_ is set or the reverse; the second when it is too old. A desktop 3.1 context gives 31 <
    // 33 and is refused as "OpenGL 3.1".
    if (epoxy_is_desktop_gl() == gles_ || version < (gles_ ? 30 : 33)) {
        error = std::string(epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) +
                "." + std::to_string(version % 10) + " is not what was asked for; " + wanted + " is needed";
        return false;
    }
    if (!announced_) {
        announced_ = true;
        auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        log(std::string("window: ") + (v ? v : wanted));
    }
    // The swap interval belongs to the context, so every new context gets it again.
    if (SDL_GL_SetSwapInterval(vsync_ ? 1 : 0) != 0 && vsync_ && !warnedVsync_) {
        // Remade contexts pass through here too, so the flag keeps the warning to one per window.
        warnedVsync_ = true;
        log(std::string("window: vsync is not available here (") + SDL_GetError() +
            "); frames are not paced");
    }
    return true;
}

bool SdlWindow::restoreContext(std::string& error) {
    auto* win = static_cast<SDL_Window*>(window_);
    // If the context can still be made current, its GPU objects survived and false tells the
    // caller to keep them.
    if (context_ && SDL_GL_MakeCurrent(win, static_cast<SDL_GLContext>(context_)) == 0 &&
        SDL_GL_GetCurrentContext() == context_)
        return false;
    // Clearing the handle also stops makeContext from deleting a context that is already gone.
    context_ = nullptr;  // the platform dropped it with everything in it
    // True is returned even when this fails, because the old objects are lost either way; the
    // caller learns of the failure from error.
    if (!makeContext(error)) log("window: " + error);
    return true;
}

void SdlWindow::updateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // A drawable size of 0 becomes 1, so code dividing by the width or height stays defined.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    float dpi = 96;
    int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    float ddpi = 0;
    // The 96 set above stands unless SDL knows the display and reports a positive diagonal DPI.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
    Screen::set(width_, height_, dpi);
}

void SdlWindow::handle(const void* event, Events& out) {
    const auto& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // Both background events can arrive for one switch. Only the first finds background_
            // false, so the change is reported once, even if the second comes in a later poll.
            if (!background_) out.enteredBackground = true;
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (background_) out.leftBackground = true;
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising shares background_ with the app events, so a window already in
                    // the background reports nothing new.
                    if (!background_) out.enteredBackground = true;
                    background_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (background_) out.leftBackground = true;
                    background_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.focusGained = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Runs before the sink sees this event, so a sink that reads Screen gets the
                    // new size.
                    updateSize();
                    out.resized = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

SdlWindow::Events SdlWindow::poll(const std::function<void(const void*)>& sink) {
    Events out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(&e, out);
        if (sink) sink(&e);
    }
    return out;
}

SdlWindow::Events SdlWindow::wait(int timeoutMs, const std::function<void(const void*)>& sink) {
    Events out;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        handle(&e, out);
        if (sink) sink(&e);
        // The first event only ends the wait; the rest of the queue is drained at once, so a burst
        // does not take one call per event.
        Events more = poll(sink);
        out.quit |= more.quit;
        out.enteredBackground |= more.enteredBackground;
        out.leftBackground |= more.leftBackground;
        out.resized |= more.resized;
    }
    return out;
}

void SdlWindow::swap() {
    // With a swap interval of 1 this may block until the display's next refresh, which is what
    // paces the frames.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace engine
