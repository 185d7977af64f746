/*
 * Turns the key and gamepad button names found in content into input codes at load time, so an
 * unknown name is reported then and not when the player presses something.
 */
#include "engine/ui/InputBinding.h"

#include "engine/input/InputAxes.h"
#include "engine/ui/InputBindingCodec.h"

namespace engine {

bool Codec<KeyBinding>::load(KeyBinding& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_string()) return c.expected("key name", j);
    v.name = j.get<std::string>();
    // An empty name skips the lookup and loads as -1, meaning none; a negative code is an error
    // only for a non-empty name.
    v.code = v.name.empty() ? -1 : InputAxes::keyFromName(v.name);
    if (!v.name.empty() && v.code < 0) return c.fail("unknown key \"" + v.name + "\"");
    return true;
}

bool Codec<GamepadBinding>::load(GamepadBinding& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_string()) return c.expected("gamepad button name", j);
    v.name = j.get<std::string>();
    v.code = v.name.empty() ? -1 : InputAxes::padButtonFromName(v.name);
    if (!v.name.empty() && v.code < 0) return c.fail("unknown gamepad button \"" + v.name + "\"");
    return true;
}

}  // namespace engine
