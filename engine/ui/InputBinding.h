#pragma once
// A keyboard key or gamepad button named in content ("Space", "Left Shift"; "a", "start"),
// checked when the scene loads. Empty means none.

#include <string>

#include "engine/core/DescribeFwd.h"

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
struct Codec<KeyBinding>;  // content form: InputBindingCodec.h
template <>
struct Codec<GamepadBinding>;  // content form: InputBindingCodec.h

}  // namespace engine
