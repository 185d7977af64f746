#include "engine/core/TypeRegistry.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

Registry& reg() {
    static Registry r;
    return r;
}

}  // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& r = reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto& r = reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
    auto& r = reg();
    // A type first met through addComponent<T>() has a bare entry under its compiler name; its
    // registration takes that entry over, so components made earlier see the fields too.
    if (auto bt = r.byType.find(info.type); bt != r.byType.end() && bt->second->name != info.name) {
        auto old = r.byName.find(bt->second->name);
        auto owned = std::move(old->second);
        r.byName.erase(old);
        *owned = std::move(info);
        TypeInfo* raw = owned.get();
        r.byName[raw->name] = std::move(owned);
        return *raw;
    }
    auto it = r.byName.find(info.name);
    if (it != r.byName.end()) {
        // Keep the address: components made earlier point at their entry.
        *it->second = std::move(info);
        r.byType[it->second->type] = it->second.get();
        return *it->second;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    r.byName.emplace(raw->name, std::move(owned));
    r.byType[raw->type] = raw;
    return *raw;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : reg().byName) out.push_back(t.get());
    return out;
}

}  // namespace engine
