/*
 * Turns the "onClick"-style entries of a scene into calls on components. Loading fills one
 * `UiBinding` per entry and checks what it can at once, then queues callbacks in the load context
 * that fill in the target and any object argument once the objects exist. `invoke` later walks the
 * bindings and looks the component up again through the same `receiver` helper the load used. The
 * queued callbacks hold the address of their binding, so the list must not be resized or moved
 * between loading and resolving.
 */
#include "engine/ui/UiEvent.h"

#include <set>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/ui/UiEventCodec.h"

namespace engine {
namespace {

// With a component named, only the type name is compared, so the caller must still check that the
// operation exists. Without one, the first component that has the operation wins. Components
// without type info are passed over; no match gives null.
Behaviour* receiver(GameObject& o, const UiBinding& b) {
    for (auto& c : o.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t) continue;
        if (!b.component.empty() ? t->name == b.component : t->op(b.op) != nullptr) return c.get();
    }
    return nullptr;
}

// An integer fits a float operation, but 2.0 does not fit an int one, because the JSON type
// decides and not the value. An object argument is a path string, or null for no object.
bool argFits(ValueType wanted, const nlohmann::json& a) {
    switch (wanted) {
        case ValueType::Bool:
            return a.is_boolean();
        case ValueType::Int:
            return a.is_number_integer();
        case ValueType::Float:
            return a.is_number();
        case ValueType::String:
            return a.is_string();
        case ValueType::Object:
            return a.is_string() || a.is_null();
        case ValueType::None:
            return false;
    }
    return false;
}

// Before each failure `c.pointer` is moved to the entry at fault, so the message names the right
// place; on success it is put back to where it was.
bool loadOne(UiBinding& b, const nlohmann::json& j, LoadContext& c) {
    static const std::set<std::string> keys = {"target", "component", "op", "arg", "passValue"};
    if (!j.is_object()) return c.expected("binding object {target, component, op, arg}", j);
    std::string base = c.pointer;
    // A misspelt key such as "passvalue" stops the load here instead of being silently ignored.
    for (auto& [k, v] : j.items())
        if (!keys.count(k)) {
            c.pointer = base + "/" + k;
            return c.fail("unknown key \"" + k + "\" in a binding");
        }
    // A missing optional key leaves `out` as it was and counts as success.
    auto text = [&](const char* key, std::string& out, bool required) {
        if (!j.contains(key)) {
            if (!required) return true;
            c.pointer = base;
            return c.fail(std::string("a binding needs \"") + key + "\"");
        }
        c.pointer = base + "/" + key;
        if (!j[key].is_string()) return c.expected("string", j[key]);
        out = j[key].get<std::string>();
        return true;
    };
    if (!text("op", b.op, true) || !text("component", b.component, false)) return false;
    if (!j.contains("target")) {
        c.pointer = base;
        return c.fail("a binding needs a \"target\" object");
    }
    b.where = c.file + ":" + base;

    // The operation is checked now when the component type is named; otherwise once the target
    // is known, below.
    ValueType argType = ValueType::None;
    // For an unnamed component `argType` stays None, which here means "not known yet" and not
    // "takes no argument".
    if (!b.component.empty()) {
        c.pointer = base + "/component";
        const TypeInfo* t = TypeRegistry::find(b.component);
        if (!t) return c.fail("unknown component type \"" + b.component + "\"");
        const OpInfo* op = t->op(b.op);
        c.pointer = base + "/op";
        if (!op) return c.fail(b.component + " has no operation \"" + b.op + "\"");
        argType = op->arg;
    }

    b.passValue = false;
    if (j.contains("passValue")) {
        c.pointer = base + "/passValue";
        if (!j["passValue"].is_boolean()) return c.expected("bool", j["passValue"]);
        b.passValue = j["passValue"].get<bool>();
        // The presence of the key counts, so even "arg": null clashes with a true "passValue".
        if (b.passValue && j.contains("arg")) return c.fail("a binding has either \"arg\" or \"passValue\"");
    }
    // A null pointer means the key is absent; an explicit JSON null is still an argument, which an
    // object operation accepts.
    const nlohmann::json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    // Expects `why` to be empty on entry, since it is written only on failure and its emptiness is
    // the result. It captures nothing, so the deferred callback below can carry a copy.
    auto checkArg = [](ValueType wanted, const nlohmann::json* a, bool pass, std::string& why) {
        if (pass) {
            if (wanted != ValueType::Float) why = "passValue needs an operation taking a float";
        } else if (wanted == ValueType::None) {
            if (a) why = "the operation takes no argument";
        } else if (!a) {
            why = std::string("the operation takes ") + valueTypeName(wanted) + "; give \"arg\"";
        } else if (!argFits(wanted, *a)) {
            why =
                std::string("the operation takes ") + valueTypeName(wanted) + ", \"arg\" is " + jsonKind(*a);
        }
        return why.empty();
    };
    std::string why;
    if (!b.component.empty() && !checkArg(argType, arg, b.passValue, why)) {
        // With no "arg" to point at, the message names the binding itself.
        c.pointer = base + (arg ? "/arg" : "");
        return c.fail(why);
    }

    b.arg = std::monostate{};
    // A string for an object operation is a path to resolve, not a text argument, so it is kept
    // out of `b.arg`.
    if (arg && !arg->is_null() && !(argType == ValueType::Object)) {
        // Int is tried before float, so 3 is stored as an int and 3.5 as a float. An integer that
        // `contentNumber` refuses as an int gets a second try as a float before it is reported as
        // out of range.
        if (arg->is_boolean())
            b.arg = arg->get<bool>();
        else if (int i = 0; arg->is_number_integer() && contentNumber(*arg, i))
            b.arg = i;
        else if (float f = 0; arg->is_number() && contentNumber(*arg, f))
            b.arg = f;
        else if (arg->is_number()) {
            c.pointer = base + "/arg";
            return c.outOfRange("int or float", *arg);
        } else if (arg->is_string())
            b.arg = arg->get<std::string>();
        else {
            c.pointer = base + "/arg";
            return c.expected("bool, number, string or reference", *arg);
        }
    }

    // Target (and an object argument) are references, resolved once every object exists; the
    // operation of an unnamed component is checked against the target then.
    c.pointer = base + "/target";
    if (!j["target"].is_string()) return c.expected("reference (path string)", j["target"]);
    UiBinding* slot = &b;
    // Copied because the callback runs later and must not depend on the JSON it was read from.
    nlohmann::json argCopy = arg ? *arg : nlohmann::json();
    bool hasArg = arg != nullptr;
    c.refs.push_back({j["target"].get<std::string>(), c.pointer, c.scope,
                      [slot, argCopy, hasArg, checkArg](GameObject* o, std::string& err) {
                          slot->target = Ref<GameObject>(o);
                          Behaviour* r = receiver(*o, *slot);
                          if (!r) {
                              err = slot->component.empty()
                                        ? "object " + o->path() + " has no component with operation \"" +
                                              slot->op + "\""
                                        : "object " + o->path() + " has no " + slot->component + " component";
                              return false;
                          }
                          // A named component had its operation and argument checked during the
                          // load, so finding it on the target is enough.
                          if (!slot->component.empty()) return true;
                          const OpInfo* op = r->typeInfo()->op(slot->op);
                          // The object reference is queued only when the argument type is known
                          // during the load, which needs the component's name.
                          if (op->arg == ValueType::Object) {
                              err = "an operation taking an object needs \"component\" named in the binding";
                              return false;
                          }
                          return checkArg(op->arg, hasArg ? &argCopy : nullptr, slot->passValue, err);
                      }});
    // A null argument queues nothing and leaves `objectArg` empty, so the operation receives a
    // null object.
    if (argType == ValueType::Object && arg && arg->is_string()) {
        c.pointer = base + "/arg";
        c.refs.push_back({arg->get<std::string>(), c.pointer, c.scope, [slot](GameObject* o, std::string&) {
                              slot->objectArg = Ref<GameObject>(o);
                              return true;
                          }});
    }
    c.pointer = base;
    return true;
}

}  // namespace

void UiEvent::invoke(const Value& value) const {
    for (const UiBinding& b : bindings) {
        GameObject* o = b.target.get();
        if (!o) {
            log("ui: binding " + b.op + " (" + b.where + "): its target object is gone; call skipped");
            continue;
        }
        Behaviour* r = receiver(*o, b);
        // Null covers both cases: no matching component, or a named one without the operation.
        const OpInfo* op = r ? r->typeInfo()->op(b.op) : nullptr;
        if (!op) {
            log("ui: binding " + b.op + " (" + b.where + "): " + o->path() +
                " has no component with it; call skipped");
            continue;
        }
        Value arg = b.passValue ? value : b.arg;
        // Replaces whatever was chosen above, as object arguments are held as a reference and not
        // in `b.arg`.
        if (op->arg == ValueType::Object) arg = b.objectArg.get();
        op->call(*r, arg);
    }
}

// Null and an empty list both give an event without bindings. After a failure `c.pointer` stays at
// the faulty entry.
bool Codec<UiEvent>::load(UiEvent& v, const nlohmann::json& j, LoadContext& c) {
    v.bindings.clear();
    if (j.is_null()) return true;
    std::string base = c.pointer;
    if (j.is_object()) {
        v.bindings.resize(1);
        return loadOne(v.bindings[0], j, c);
    }
    if (!j.is_array()) return c.expected("binding or list of bindings", j);
    v.bindings.resize(j.size());  // sized first: pending references point into the elements
    for (size_t i = 0; i < j.size(); ++i) {
        c.pointer = base + "/" + std::to_string(i);
        if (!loadOne(v.bindings[i], j[i], c)) return false;
    }
    c.pointer = base;
    return true;
}

// Writes a list even for a single binding. A binding without an argument gets no "arg" key, and an
// unnamed component stays unnamed.
nlohmann::json Codec<UiEvent>::save(const UiEvent& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& b : v.bindings) {
        nlohmann::json e;
        e["target"] = b.target ? nlohmann::json(b.target->path()) : nlohmann::json();
        if (!b.component.empty()) e["component"] = b.component;
        e["op"] = b.op;
        if (b.passValue) e["passValue"] = true;
        if (b.objectArg)
            e["arg"] = b.objectArg->path();
        else if (auto* x = std::get_if<bool>(&b.arg))
            e["arg"] = *x;
        else if (auto* i = std::get_if<int>(&b.arg))
            e["arg"] = *i;
        else if (auto* f = std::get_if<float>(&b.arg))
            e["arg"] = *f;
        else if (auto* s = std::get_if<std::string>(&b.arg))
            e["arg"] = *s;
        a.push_back(std::move(e));
    }
    return a;
}

// Only the two object references go through the clone map. The rest is copied as it stands, so a
// copy's log lines still give the file and place of its source.
void Codec<UiEvent>::copy(UiEvent& d, const UiEvent& s, const CloneMap& m) {
    d.bindings = s.bindings;
    for (size_t i = 0; i < s.bindings.size(); ++i) {
        d.bindings[i].target = Ref<GameObject>(m.remap(s.bindings[i].target.get()));
        d.bindings[i].objectArg = Ref<GameObject>(m.remap(s.bindings[i].objectArg.get()));
    }
}

}  // namespace engine
