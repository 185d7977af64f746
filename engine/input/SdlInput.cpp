/*
 * Translates SDL events into calls on Input and keeps the table of open gamepads and the finger
 * ids that those events refer to. handleEvent is the one entry for events; it rescales positions
 * to screen units and drops the duplicates SDL makes between mouse and touch. openGamepads only
 * starts SDL's support, and the pads themselves are opened when their added events arrive. The
 * tables are shared by the whole process and emptied by closeGamepads.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace engine {

// Input's codes are SDL's numbering (key codes are USB HID usages).
static_assert(Input::kKeyEscape == SDL_SCANCODE_ESCAPE);
// Input passes these numbers through unconverted, so a mismatch must stop the build.
static_assert(Input::kGamepadButtonBack == SDL_CONTROLLER_BUTTON_BACK);
static_assert(Input::kGamepadAxisCount == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Owns the open controllers: whoever removes an entry from pads must close it first.
struct Devices {
    std::map<int, SDL_GameController*> pads;  // by joystick instance id
    std::map<SDL_FingerID, int> fingerIds;    // device finger -> our id
};

Devices& devices() {
    static Devices d;
    return d;
}

// Window coordinates and screen pixels can differ. In an 800 wide window with a 1600 wide screen,
// x 400 becomes 800. When the window is gone or has no size, the point is returned unscaled, which
// also avoids a division by zero.
Vec2 windowToScreen(uint32_t windowId, float x, float y) {
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    if (w <= 0 || h <= 0) return {x, y};
    return {x * Screen::width() / static_cast<float>(w), y * Screen::height() / static_cast<float>(h)};
}

// Gives -1 for an unknown finger unless create is set, so a move or lift without a known press is
// ignored, for instance after a focus loss cleared the table.
int fingerFor(SDL_FingerID f, bool create) {
    auto& ids = devices().fingerIds;
    auto it = ids.find(f);
    if (it != ids.end()) return it->second;
    if (!create) return -1;
    // Small ids, reused once free, so tests and logs read simply.
    int id = 1;
    // Tries ids upwards from 1 until no finger has that id. With 1 and 3 taken it settles on 2.
    // The break comes before the increment, so id keeps the free value.
    for (bool used = true; used; ++id) {
        used = false;
        for (auto& [k, v] : ids) used |= v == id;
        if (!used) break;
    }
    ids[f] = id;
    return id;
}

}  // namespace

void SdlInput::handleEvent(const SDL_Event& e) {
    auto& d = devices();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's key repeat is dropped, so a held key is injected as one press.
            if (e.key.repeat) return;
            int sc = e.key.keysym.scancode;
            if (sc == SDL_SCANCODE_AC_BACK) sc = SDL_SCANCODE_ESCAPE;
            Input::injectKey(sc, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger already reported itself
            Vec2 p = windowToScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                    static_cast<float>(e.motion.y));
            // The old position must be read before the new one is set, or the motion would be
            // zero. Taking the difference here gives it in screen units.
            Vec2 prev = Input::mousePosition();
            Input::setMousePosition(p);
            Input::injectMouseMotion(p - prev);
            // The mouse acts as a finger only while its left button is held, so plain hovering
            // moves no touch.
            if (e.motion.state & SDL_BUTTON_LMASK) Input::injectTouchMove(Input::kMouseFinger, p);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            Vec2 p = windowToScreen(e.button.windowID, static_cast<float>(e.button.x),
                                    static_cast<float>(e.button.y));
            Input::setMousePosition(p);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Input::injectMouseButton(e.button.button, down);
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    Input::injectTouchDown(Input::kMouseFinger, p);
                else
                    Input::injectTouchUp(Input::kMouseFinger, p);
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse is finger 0 already
            // SDL gives finger positions as fractions of the window from 0 to 1, so they are
            // multiplied by the screen size and need no windowToScreen.
            Vec2 p{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
            int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            if (e.type == SDL_FINGERDOWN)
                Input::injectTouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                Input::injectTouchMove(id, p);
            else {
                // The id is freed only after the lift is injected; the next finger to land may
                // then reuse it.
                Input::injectTouchUp(id, p);
                d.fingerIds.erase(e.tfinger.fingerId);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event which is a device index, while the removed event carries an instance
            // id. The table is therefore keyed by the instance id asked from the opened pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                int inst = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                d.pads[inst] = pad;
                Input::setGamepadCount(static_cast<int>(d.pads.size()));
                const char* name = SDL_GameControllerName(pad);
                log(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = d.pads.find(e.cdevice.which);
            if (it == d.pads.end()) return;
            SDL_GameControllerClose(it->second);
            d.pads.erase(it);
            Input::setGamepadCount(static_cast<int>(d.pads.size()));
            log("input: gamepad disconnected");
            // Axis and button events are injected without saying which pad sent them. A pad that
            // vanishes sends no releases, so its held input is let go here.
            Input::releaseGamepad();
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Scales the signed 16-bit value so that full deflection, 32767, becomes 1.
            Input::injectGamepadAxis(e.caxis.axis, e.caxis.value / 32767.0f);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input::injectGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases that happen in another window never arrive here, so everything held is
                // let go and the finger ids are forgotten with it.
                Input::releaseAll();
                d.fingerIds.clear();
            }
            return;
        default:
            return;
    }
}

bool SdlInput::openGamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
    log(std::string("input: no gamepad support: ") + SDL_GetError());
    return false;
}

// The pads are closed before the table is replaced, since it holds the only pointers to them.
void SdlInput::closeGamepads() {
    auto& d = devices();
    for (auto& [id, pad] : d.pads) SDL_GameControllerClose(pad);
    d = Devices{};
    Input::setGamepadCount(0);
}

}  // namespace engine
