#pragma once
// The run-time description of component types: fields and operations by name, with their
// types. The same table loads a component from content, clones it, binds UI to it and delivers
// messages. Types describe themselves with `static void describe(engine::Describe<T>&)` and are
// registered once with engine::registerType<T>("Name") (engine/core/Describe.h).

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Hooks.h"
#include "engine/core/Value.h"

namespace engine {

class Behaviour;
class GameObject;
class Object;
struct LoadContext;

// Source-to-copy pointers of one Instantiate; references outside the copy stay as they were.
struct CloneMap {
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* remap(T* p) const {
        if (!p) return p;
        auto it = map.find(p);
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(Behaviour&, const nlohmann::json&, LoadContext&)> load;  // false: ctx.error says why
    std::function<void(Behaviour&, const Behaviour&, const CloneMap&)> copy;
    std::function<nlohmann::json(const Behaviour&)> save;
};

struct OpInfo {
    std::string name;
    ValueType arg = ValueType::None;
    std::function<void(Behaviour&, const Value&)> call;  // converts the argument or logs and skips
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class TypeRegistry {
  public:
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static TypeInfo& add(TypeInfo info);  // replaces an earlier entry of the same name
    static std::vector<const TypeInfo*> all();

    // The entry for T; a type nobody registered gets a bare entry (no fields, no operations).
    template <class T>
    static const TypeInfo& infoFor();
};

}  // namespace engine

template <class T>
const engine::TypeInfo& engine::TypeRegistry::infoFor() {
    if (const TypeInfo* t = find(std::type_index(typeid(T)))) return *t;
    TypeInfo info;
    info.name = typeid(T).name();
    info.type = typeid(T);
    info.hooks = hooksOf<T>();
    info.create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
    return add(std::move(info));
}
