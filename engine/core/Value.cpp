/*
 * Turns operation arguments and their types into readable text, with toText() picking the wording
 * by the alternative the variant currently holds.
 */
#include "engine/core/Value.h"

#include "engine/core/GameObject.h"

namespace engine {

const char* valueTypeName(ValueType t) {
    switch (t) {
        case ValueType::None:
            return "nothing";
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Object:
            return "object";
    }
    // Reached just by a value outside the enumerators, for example one made by a cast.
    return "?";
}

std::string toText(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "(nothing)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // std::to_string prints six decimals, so 0.5 becomes "0.500000".
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return s; }
        // A null object is legal here and gets its own text instead of a path.
        std::string operator()(GameObject* o) const { return o ? o->path() : "(null)"; }
    };
    return std::visit(V{}, v);
}

}  // namespace engine
