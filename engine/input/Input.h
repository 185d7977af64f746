#pragma once
// Touches, keys, mouse, gamepads and named axes, as one frame sees them.
//
// Everything that happens between frames is queued (device events through the platform's
// adapter, SdlInput on the desktop; scripted and test input through the inject calls) and applied at the
// start of the next frame by beginFrame, so every reader in a frame sees the same state. A press and a
// release of the same finger or key that arrive in one frame are spread over two frames, so a quick tap is
// never lost between a frame's "down" and "up".
//
// The mouse is finger 0 while its left button is held; real fingers get ids from 1; scripted
// gestures from 1000. Android's back key arrives as Escape. Key, button and axis codes follow
// SDL's numbering (key codes are USB HID usages), whichever adapter feeds them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputAxes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin top-left
    Vec2 delta;          // movement since the last frame
    Vec2 startPosition;  // where the finger went down
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kFirstScriptFinger = 1000;
    static constexpr int kKeyEscape = 41;
    static constexpr int kGamepadButtonBack = 4;
    static constexpr int kGamepadAxisCount = 6;

    // Feeding.
    static void injectTouchDown(int finger, Vec2 position);
    static void injectTouchMove(int finger, Vec2 position);
    static void injectTouchUp(int finger, Vec2 position);
    static void injectTouchCancel(int finger);
    static void injectKey(int key, bool down);
    static bool injectKey(std::string_view keyName, bool down);  // false: unknown name
    static void injectMouseMotion(Vec2 delta);                   // pixels, y down as on screen
    static void injectMouseButton(int button, bool down);        // 1 left, 2 middle, 3 right
    static void injectGamepadAxis(int axis, float value);        // value -1 .. 1
    static void injectGamepadButton(int button, bool down);
    static void setMousePosition(Vec2 position);  // where the pointer is now, screen pixels
    static void setGamepadCount(int count);       // the adapter's open gamepads
    // Lets go of everything held (touches cancelled, keys and mouse buttons up): the window lost
    // focus or the app went to the background, so nothing stays pressed behind the player's back.
    static void releaseAll();
    static void releaseGamepad();  // buttons up, sticks centred: the pad is gone
    // A finger that goes down at `from`, moves evenly to `to` over `seconds` of real time and lifts.
    // Returns its finger id. A tap is a gesture of 0 seconds.
    static int scriptGesture(Vec2 from, Vec2 to, double seconds);
    // On-screen controls publish their values here; axes read them through "virtual" sources.
    static void setVirtualAxis(const std::string& channel, float value);
    static float virtualAxis(const std::string& channel);

    // Frame boundary: apply the queued input. The input system calls it first in every frame.
    static void beginFrame(float unscaledDeltaTime);
    static void reset();  // forget every state, queued event and gesture (keeps the axes)

    // Touches of this frame, including those that ended in it.
    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }
    static const Touch* touch(int fingerId);

    // Keys by physical key code (InputAxes::keyFromName) or by name.
    static bool getKey(int key);
    static bool getKeyDown(int key);
    static bool getKeyUp(int key);
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    // The back key: Escape (Android's back arrives as Escape) or a gamepad's back button.
    static bool backPressed();  // went down this frame
    static bool backHeld();

    static Vec2 mousePosition();
    static Vec2 mouseDelta();  // this frame, pixels, y down
    static bool mouseButton(int button);

    static bool gamepadButton(int button);
    static bool gamepadButtonDown(int button);
    static bool gamepadButtonUp(int button);
    static float gamepadAxis(int axis);
    static int gamepadCount();

    // Named axes: smoothed and raw, -1 .. 1 (mouse sources give deltas scaled by the content and
    // are not limited). An unknown name reads 0 and is logged once.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    // An axis used as a button: held while its raw value is beyond 0.5 either way.
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static void setAxes(std::vector<AxisDefinition> axes);
    // Loads content/input.json (or `file`); on a fault the error is logged and the axes stay.
    static bool loadAxes(const std::string& file, std::string* error = nullptr);
    static const std::vector<AxisDefinition>& axes();
};

}  // namespace engine
