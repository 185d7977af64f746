#pragma once
// How key and gamepad bindings are read from content, for the .cpp files that describe such fields.

#include "engine/core/Describe.h"
#include "engine/ui/InputBinding.h"

namespace engine {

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
