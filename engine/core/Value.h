#pragma once
// The argument of an operation called by name (UI bindings, clip events, messages).

#include <string>
#include <variant>

namespace engine {

class GameObject;

enum class ValueType { None, Bool, Int, Float, String, Object };

using Value = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

inline ValueType typeOf(const Value& v) {
    return static_cast<ValueType>(v.index());
}
const char* valueTypeName(ValueType t);
std::string toText(const Value& v);  // for logs and diagnostics

}  // namespace engine
