#pragma once
// A keyboard key or gamepad button named in content ("Space", "Left Shift"; "a", "start"),
// checked when the scene loads. Empty means none.

#include <string>

#include "engine/core/Describe.h"

namespace engine {

struct KeyBinding {
    std::string name;
    int code = -1;
};

struct GamepadBinding {
    std::string name;
    int code = -1;
};

template <>
struct Codec<KeyBinding> : PlainCopy<KeyBinding> {
    static constexpr const char* name = "key name";
    static bool load(KeyBinding& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const KeyBinding& v) { return v.name; }
};

template <>
struct Codec<GamepadBinding> : PlainCopy<GamepadBinding> {
    static constexpr const char* name = "gamepad button name";
    static bool load(GamepadBinding& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const GamepadBinding& v) { return v.name; }
};

}  // namespace engine
