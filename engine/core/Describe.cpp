/*
 * Turns content JSON into plain values and words the faults met on the way. Loaders return the
 * result of expected() or outOfRange() directly, since both record the message in the context and
 * give back false. The vector, rotation and colour codecs share loadFloats() for their number
 * lists.
 */
#include "engine/core/Describe.h"

#include <cstdio>

namespace engine {

const char* jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "integer";
        case nlohmann::json::value_t::number_float:
            return "number";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "list";
        case nlohmann::json::value_t::object:
            return "object";
        default:
            return "value";
    }
}

bool LoadContext::expected(const char* what, const nlohmann::json& got) {
    return fail(std::string("expected ") + what + ", got " + jsonKind(got));
}

// The message quotes the value itself: 3000000000 read as an int gives "3000000000 is out of range
// for int".
bool LoadContext::outOfRange(const char* what, const nlohmann::json& got) {
    return fail(got.dump() + " is out of range for " + what);
}

// `out` needs room for maxCount floats. A failure part way leaves earlier elements written and
// `count` untouched, so callers read into a temporary.
bool loadFloats(float* out, size_t minCount, size_t maxCount, size_t& count, const nlohmann::json& j,
                LoadContext& c, const char* name) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return c.expected(name, j);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return c.expected(name, j);
        if (!contentNumber(j[i], out[i])) return c.outOfRange(name, j[i]);
    }
    count = j.size();
    return true;
}

bool Codec<Color>::load(Color& v, const nlohmann::json& j, LoadContext& c) {
    const char* what = "color ([r,g,b], [r,g,b,a] or \"#rrggbb\", \"#rrggbbaa\")";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        // The length is tested first because sscanf ignores trailing text and accepts a lone final
        // digit. "#ff8000" gives 1, about 0.502, 0 and the default alpha of 1.
        bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                  (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return c.expected(what, j);
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (!loadFloats(f, 3, 4, n, j, c, what)) return false;
    v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
    return true;
}

}  // namespace engine
