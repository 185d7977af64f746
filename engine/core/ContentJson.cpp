/*
 * Parses JSON strictly, rejecting repeated keys and overly deep nesting, and says where a fault
 * lies. A callback follows the parser and keeps a stack with one Level for each open object or
 * list; a fault is located by joining that stack into a pointer, or by line and column for syntax
 * errors. A failed parse fills fault and returns nothing.
 */
#include "engine/core/ContentJson.h"

#include <set>
#include <vector>

namespace engine {
namespace {

// Thrown from the parse callback to stop at the first fault; never leaves this file.
struct Stop {};

struct Level {
    bool array = false;
    size_t index = 0;  // the element being read, in a list
    std::string key;   // the member being read, in an object
    std::set<std::string, std::less<>> keys;
};

// JSON Pointer escapes, so a key a/b reads a~1b and is not taken for two steps.
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// A list at key items whose third element is being read gives /items/2.
std::string pointerOf(const std::vector<Level>& levels) {
    std::string p;
    for (auto& l : levels) p += "/" + (l.array ? std::to_string(l.index) : escapePointer(l.key));
    return p.empty() ? "/" : p;
}

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n')
            line++, col = 1;
        else
            col++;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::optional<nlohmann::json> parseContentJson(std::string_view text, ContentJsonFault& fault) {
    using json = nlohmann::json;
    std::vector<Level> levels;
    auto valueDone = [&] {
        // Counting finished elements leaves index on the one being read, so a fault in the second
        // element shows 1.
        if (!levels.empty() && levels.back().array) levels.back().index++;
    };
    json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (static_cast<int>(levels.size()) >= kContentJsonMaxDepth) {
                    // Nothing is pushed yet, so the pointer names the container that goes too
                    // deep.
                    fault = {pointerOf(levels),
                             "nested deeper than " + std::to_string(kContentJsonMaxDepth) + " levels"};
                    throw Stop{};
                }
                levels.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
                break;
            case json::parse_event_t::key: {
                auto& top = levels.back();
                top.key = parsed.get<std::string>();
                // The parser itself accepts repeated keys; this insert is what catches them.
                if (!top.keys.insert(top.key).second) {
                    fault = {pointerOf(levels), "the key \"" + top.key + "\" appears twice in one object"};
                    throw Stop{};
                }
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The closed container may itself be an element of a list, so the parent is
                // counted after the pop.
                levels.pop_back();
                valueDone();
                break;
            case json::parse_event_t::value:
                valueDone();
                break;
        }
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), watch);
    } catch (const Stop&) {
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        fault = {lineAndColumn(text, e.byte), "bad JSON: " + what};
    } catch (const json::out_of_range&) {
        // A number too large for a double is the only range fault the parser raises.
        fault = {pointerOf(levels), "a number beyond the range of a double"};
    } catch (const std::exception& e) {
        fault = {pointerOf(levels), std::string("bad JSON: ") + e.what()};
    }
    return std::nullopt;
}

}  // namespace engine
