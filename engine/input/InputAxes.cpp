/*
 * Turns the JSON description of input axes into AxisDefinition lists and translates key, gamepad
 * and mouse button names into SDL numbers. loadFile reads the text and hands the parsed document
 * to parse, which walks from axes down to sources through one Parser. The Parser tests values
 * before storing them and keeps the first fault with its JSON path. The result is all or nothing:
 * the caller's list is filled only when no fault was recorded.
 */
#include "engine/input/InputAxes.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/ContentJson.h"

namespace engine {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// and a plain char can be negative for bytes above 127.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Carries the file name and the first fault through the nested checks. An empty error means no
// fault so far, and parse decides success by that.
struct Parser {
    std::string file;
    std::string error;

    // Later messages are dropped once one is stored. Returning false lets a check report and leave
    // in one statement. A bad dead zone in the second source of the first axis gives the path
    // /axes/0/sources/1/deadZone.
    bool fail(const std::string& pointer, const std::string& message) {
        if (error.empty()) error = file + ": " + pointer + ": " + message;
        return false;
    }

    // An absent key counts as success and leaves out untouched, so the default from AxisSource or
    // AxisDefinition stands.
    bool number(const nlohmann::json& j, const char* key, float& out, const std::string& ptr) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number()) return fail(ptr + "/" + key, std::string(key) + " must be a number");
        out = j[key].get<float>();
        return true;
    }

    // Appends to out. An absent key or an empty list succeeds and adds nothing, so a source may
    // give positive keys alone. The first bad name ends the scan, and its index goes into the
    // path, as in /negative/1 for the second entry.
    bool keyList(const nlohmann::json& j, const char* key, std::vector<int>& out, const std::string& ptr) {
        if (!j.contains(key)) return true;
        const auto& list = j[key];
        if (!list.is_array()) return fail(ptr + "/" + key, "expected a list of key names");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string p = ptr + "/" + key + "/" + std::to_string(i);
            if (!list[i].is_string()) return fail(p, "expected a key name");
            int k = InputAxes::keyFromName(list[i].get<std::string>());
            if (k < 0) return fail(p, "unknown key \"" + list[i].get<std::string>() + "\"");
            out.push_back(k);
        }
        return true;
    }

    // Settles which kind the source is, then reads the fields of that kind. A fault can leave s
    // half filled; parse then drops the whole list, so nobody sees it.
    bool source(const nlohmann::json& j, const std::string& ptr, AxisSource& s) {
        static const std::set<std::string> allowed = {
            "negative",      "positive", "mouse", "whileButton", "gamepadAxis",
            "gamepadButton", "virtual",  "scale", "deadZone",    "invert"};
        if (!j.is_object()) return fail(ptr, "a source is an object");
        // A misspelt key such as "deadzone" is reported here; otherwise the default would silently
        // apply.
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) return fail(ptr + "/" + k, "unknown key \"" + k + "\"");
        // negative and positive count as one kind together, so a source with both gives 1. A mouse
        // plus a virtual entry gives 2 and an empty object gives 0, and both are refused.
        int kinds = (j.contains("negative") || j.contains("positive")) + j.contains("mouse") +
                    j.contains("gamepadAxis") + j.contains("gamepadButton") + j.contains("virtual");
        if (kinds != 1)
            return fail(
                ptr,
                "a source has exactly one of negative/positive, mouse, gamepadAxis, gamepadButton, virtual");
        if (!number(j, "scale", s.scale, ptr) || !number(j, "deadZone", s.deadZone, ptr)) return false;
        // The range is half open: 0 and 0.99 pass, 1 does not.
        if (s.deadZone < 0 || s.deadZone >= 1) return fail(ptr + "/deadZone", "deadZone must be in 0 .. 1");
        if (j.contains("invert")) {
            if (!j["invert"].is_boolean()) return fail(ptr + "/invert", "invert must be true or false");
            s.invert = j["invert"].get<bool>();
        }
        // Indexing a const document with a missing key is undefined, so this may be called only
        // for a key known to be present. The callers test contains first, or rely on the count of
        // kinds as the virtual case does.
        auto name = [&](const char* key, std::string& out) {
            if (!j[key].is_string()) return fail(ptr + "/" + key, std::string(key) + " takes a name");
            out = j[key].get<std::string>();
            return true;
        };
        std::string n;
        if (j.contains("negative") || j.contains("positive")) {
            s.kind = AxisSource::Kind::Keys;
            return keyList(j, "negative", s.negative, ptr) && keyList(j, "positive", s.positive, ptr);
        }
        if (j.contains("mouse")) {
            s.kind = AxisSource::Kind::Mouse;
            if (!name("mouse", n)) return false;
            if (n != "x" && n != "y") return fail(ptr + "/mouse", "mouse takes \"x\" or \"y\"");
            s.mouseAxis = n == "y";
            if (j.contains("whileButton")) {
                if (!name("whileButton", n)) return false;
                s.whileMouseButton = InputAxes::mouseButtonFromName(n);
                if (s.whileMouseButton < 0)
                    return fail(ptr + "/whileButton", "unknown mouse button \"" + n + "\"");
            }
            return true;
        }
        // Mouse sources have returned by now, so a whileButton found here sits on another kind.
        if (j.contains("whileButton"))
            return fail(ptr + "/whileButton", "whileButton belongs to a mouse source");
        if (j.contains("gamepadAxis")) {
            s.kind = AxisSource::Kind::GamepadAxis;
            if (!name("gamepadAxis", n)) return false;
            s.padAxis = InputAxes::padAxisFromName(n);
            if (s.padAxis < 0) return fail(ptr + "/gamepadAxis", "unknown gamepad axis \"" + n + "\"");
            return true;
        }
        if (j.contains("gamepadButton")) {
            s.kind = AxisSource::Kind::GamepadButton;
            if (!name("gamepadButton", n)) return false;
            s.padButton = InputAxes::padButtonFromName(n);
            if (s.padButton < 0) return fail(ptr + "/gamepadButton", "unknown gamepad button \"" + n + "\"");
            return true;
        }
        // No test for the key is needed: exactly one kind is present and the four others have
        // returned.
        s.kind = AxisSource::Kind::Virtual;
        if (!name("virtual", s.channel)) return false;
        if (s.channel.empty()) return fail(ptr + "/virtual", "a virtual channel needs a name");
        return true;
    }

    bool axis(const nlohmann::json& j, const std::string& ptr, AxisDefinition& a) {
        static const std::set<std::string> allowed = {"name", "sources", "sensitivity", "gravity", "snap"};
        if (!j.is_object()) return fail(ptr, "an axis is an object");
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) return fail(ptr + "/" + k, "unknown key \"" + k + "\"");
        // The order of these tests matters: get throws when the value is not a string, so the type
        // is checked before the text is read.
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return fail(ptr + "/name", "an axis needs a name");
        a.name = j["name"].get<std::string>();
        if (!number(j, "sensitivity", a.sensitivity, ptr) || !number(j, "gravity", a.gravity, ptr))
            return false;
        if (a.sensitivity < 0 || a.gravity < 0)
            return fail(ptr, "sensitivity and gravity cannot be negative");
        if (j.contains("snap")) {
            if (!j["snap"].is_boolean()) return fail(ptr + "/snap", "snap must be true or false");
            a.snap = j["snap"].get<bool>();
        }
        if (!j.contains("sources") || !j["sources"].is_array())
            return fail(ptr + "/sources", "an axis needs a list of sources");
        const auto& list = j["sources"];
        // Sized first so that source fills the elements in place, starting from their defaults. An
        // empty list is accepted and gives an axis without sources.
        a.sources.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (!source(list[i], ptr + "/sources/" + std::to_string(i), a.sources[i])) return false;
        return true;
    }
};

}  // namespace

// Builds the list in a local and moves it to out at the very end, so a fault in the last axis does
// not leave the earlier ones behind. error is written only on failure.
bool InputAxes::parse(const nlohmann::json& doc, const std::string& file, std::vector<AxisDefinition>& out,
                      std::string& error) {
    out.clear();
    Parser p{file, {}};
    std::vector<AxisDefinition> axes;
    if (!doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array()) {
        p.fail("/", "the axes file is an object with an \"axes\" list");
    } else {
        // A fault here does not leave the loop, but it keeps the axis loop below from starting,
        // because that one runs only while p.error is empty.
        for (auto& [k, v] : doc.items())
            if (k != "axes") p.fail("/" + k, "unknown key \"" + k + "\"");
        const auto& list = doc["axes"];
        std::set<std::string> seen;
        for (size_t i = 0; i < list.size() && p.error.empty(); ++i) {
            AxisDefinition a;
            std::string ptr = "/axes/" + std::to_string(i);
            if (!p.axis(list[i], ptr, a)) break;
            // insert reports false in second when the name is already in the set. Names are
            // compared exactly, so "Jump" and "jump" are two axes.
            if (!seen.insert(a.name).second)
                p.fail(ptr + "/name", "axis \"" + a.name + "\" is defined twice");
            axes.push_back(std::move(a));
        }
    }
    if (!p.error.empty()) {
        error = p.error;
        return false;
    }
    out = std::move(axes);
    return true;
}

// Fails in three stages, each with its own message: the file cannot be opened, the text is not
// JSON, or parse refuses the content. out is cleared first, so it is empty after the early
// failures too.
bool InputAxes::loadFile(const std::string& file, std::vector<AxisDefinition>& out, std::string& error) {
    out.clear();
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    engine::ContentJsonFault fault;
    auto doc = engine::parseContentJson(ss.str(), fault);
    if (!doc) {
        error = file + ": not valid JSON: " + fault.place + ": " + fault.message;
        return false;
    }
    return parse(*doc, file, out, error);
}

// The aliases are tried before SDL's own table and cover short forms, so "Enter" gives the key SDL
// calls "Return". Several aliases may share a key, as "esc" and "back" do.
int InputAxes::keyFromName(std::string_view name) {
    static const std::pair<const char*, SDL_Scancode> aliases[] = {
        {"esc", SDL_SCANCODE_ESCAPE},        {"enter", SDL_SCANCODE_RETURN},
        {"shift", SDL_SCANCODE_LSHIFT},      {"leftshift", SDL_SCANCODE_LSHIFT},
        {"rightshift", SDL_SCANCODE_RSHIFT}, {"ctrl", SDL_SCANCODE_LCTRL},
        {"leftctrl", SDL_SCANCODE_LCTRL},    {"alt", SDL_SCANCODE_LALT},
        {"back", SDL_SCANCODE_ESCAPE},       {"uparrow", SDL_SCANCODE_UP},
        {"downarrow", SDL_SCANCODE_DOWN},    {"leftarrow", SDL_SCANCODE_LEFT},
        {"rightarrow", SDL_SCANCODE_RIGHT},
    };
    if (name.empty()) return -1;
    std::string l = lower(name);
    for (auto& [alias, code] : aliases)
        if (l == alias) return code;
    // SDL wants a null-terminated string, which a string_view does not promise, hence the copy.
    SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
}

// SDL gives an empty string for a code without a name; the number then stands in, as in "key 500".
std::string InputAxes::keyName(int key) {
    const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    return n && *n ? n : "key " + std::to_string(key);
}

// SDL's names for axes are lower case, such as "leftx", so the lowered copy makes "LeftX" work as
// well. The same holds for the buttons below.
int InputAxes::padAxisFromName(std::string_view name) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(lower(name).c_str());
    return a == SDL_CONTROLLER_AXIS_INVALID ? -1 : static_cast<int>(a);
}

int InputAxes::padButtonFromName(std::string_view name) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(lower(name).c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

int InputAxes::mouseButtonFromName(std::string_view name) {
    std::string l = lower(name);
    if (l == "left") return SDL_BUTTON_LEFT;
    if (l == "middle") return SDL_BUTTON_MIDDLE;
    if (l == "right") return SDL_BUTTON_RIGHT;
    return -1;
}

}  // namespace engine
