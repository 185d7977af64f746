#pragma once
// Named axes and buttons ("Horizontal", "Mouse X", "Jump") made from keys, mouse motion, gamepad
// sticks and buttons, and virtual channels that on-screen controls write. Loaded from content:
//
//   { "axes": [ { "name": "Horizontal", "sensitivity": 3, "gravity": 3, "snap": true,
//                 "sources": [ { "negative": ["A", "Left"], "positive": ["D", "Right"] },
//                              { "gamepadAxis": "leftx", "deadZone": 0.2 },
//                              { "virtual": "MoveX" } ] },
//               { "name": "Mouse X", "sources": [ { "mouse": "x", "scale": 0.1, "whileButton": "right" } ] },
//               { "name": "Jump", "sources": [ { "positive": ["Space"] }, { "gamepadButton": "a" } ] } ] }
//
// Key names are the keyboard's physical key names ("W", "Space", "Left Shift", "Escape"), so
// movement keys sit in the same place on every layout. Gamepad names: leftx lefty rightx righty
// lefttrigger righttrigger; a b x y back guide start leftstick rightstick leftshoulder
// rightshoulder dpup dpdown dpleft dpright. Mouse "y" and stick values are up-positive only
// when the content says so ("invert"); mouse "y" is already up-positive.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

struct AxisSource {
    enum class Kind { Keys, Mouse, GamepadAxis, GamepadButton, Virtual };
    Kind kind = Kind::Keys;
    std::vector<int> negative, positive;  // key codes
    int mouseAxis = 0;                    // 0 x, 1 y
    int whileMouseButton = -1;            // mouse motion counts only while this button is held
    int padAxis = 0;
    int padButton = 0;
    std::string channel;  // virtual channel name
    float scale = 1;
    float deadZone = 0;
    bool invert = false;
};

struct AxisDefinition {
    std::string name;
    std::vector<AxisSource> sources;
    float sensitivity = 3;  // units per second keys push the smoothed value towards their target
    float gravity = 3;      // units per second it falls back to 0 when no key is held
    bool snap = true;       // reversing direction starts from 0
};

class InputAxes {
  public:
    // Reads the "axes" list; on a fault `error` names the file and the JSON path, and `out` is
    // left empty.
    static bool parse(const nlohmann::json& doc, const std::string& file, std::vector<AxisDefinition>& out,
                      std::string& error);
    static bool loadFile(const std::string& file, std::vector<AxisDefinition>& out, std::string& error);

    // Physical key code (an SDL scancode) from its name, case-insensitive; -1 when unknown.
    static int keyFromName(std::string_view name);
    static std::string keyName(int key);
    static int padAxisFromName(std::string_view name);      // -1 when unknown
    static int padButtonFromName(std::string_view name);    // -1 when unknown
    static int mouseButtonFromName(std::string_view name);  // left 1, middle 2, right 3; -1 unknown
};

}  // namespace engine
