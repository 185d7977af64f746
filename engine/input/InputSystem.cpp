/*
 * Connects the input module to the engine's frame and to scripted play. installInput resets the
 * shared Input state and makes sure the engine has one InputSystem, whose beginFrame then advances
 * Input. registerInputTypes adds script actions that feed Input directly, so a script needs no
 * device.
 */
#include "engine/input/InputSystem.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

namespace engine {
namespace {

// The whole string must be a number: "1.5" passes, "3px" stops before its end, and an empty string
// converts nothing, leaving end at the start.
bool toFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

// Returns an empty string on success, otherwise the message for the script. It does not check the
// argument count, so s.args must hold at least count entries.
std::string numbers(const ScriptStep& s, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i)
        if (!toFloat(s.args[i], out[i])) return "\"" + s.args[i] + "\" is not a number";
    return {};
}

}  // namespace

void InputSystem::beginFrame() {
    Input::beginFrame(Time::unscaledDeltaTime());
}

// May be called again on the same engine: the devices and Input start afresh, while the existing
// system is returned and no second one is added. Old pads are closed before the reset and new ones
// opened after it.
InputSystem& installInput(Engine& engine, bool withDevices) {
    SdlInput::closeGamepads();
    Input::reset();
    Input::loadAxes("");
    if (withDevices) SdlInput::openGamepads();
    if (auto* existing = engine.system<InputSystem>()) return *existing;
    return engine.addSystem<InputSystem>();
}

void registerInputTypes() {
    ScriptPlayer::addAction("key", 2, [](const ScriptStep& s) -> std::string {
        const std::string& dir = s.args.back();
        // Searching from the end matters when the key name contains the direction: "up up" gives
        // the key "up", where a forward search would give an empty name.
        if (dir != "down" && dir != "up") return "key takes a key name and down or up, not \"" + dir + "\"";
        // Key names may hold spaces ("Left Shift"): everything between the action and the direction.
        std::string name = s.rest.substr(0, s.rest.rfind(dir));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (!Input::injectKey(name, dir == "down")) return "unknown key \"" + name + "\"";
        return {};
    });
    ScriptPlayer::addAction("touch", 2, [](const ScriptStep& s) -> std::string {
        float p[2];
        if (auto e = numbers(s, 2, p); !e.empty()) return e;
        // A touch is a gesture that starts and ends at the same point and takes no time.
        Input::scriptGesture({p[0], p[1]}, {p[0], p[1]}, 0);
        return {};
    });
    ScriptPlayer::addAction("drag", 5, [](const ScriptStep& s) -> std::string {
        float p[5];
        if (auto e = numbers(s, 5, p); !e.empty()) return e;
        if (p[4] < 0) return "a drag cannot take negative time";
        Input::scriptGesture({p[0], p[1]}, {p[2], p[3]}, p[4]);
        return {};
    });
}

}  // namespace engine
