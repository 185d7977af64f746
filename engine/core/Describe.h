/*
 * Binds C++ members to content by name. registerType() builds a TypeInfo and hands a Describe<T>
 * to the type's describe(), where field() and op() store small closures that know the member and
 * its Codec. Those closures later load, save and copy a field or call an operation through a plain
 * Behaviour reference. A Codec either fills its value at once or, for references, leaves an entry
 * in LoadContext::refs to be resolved after the objects exist. LoadContext also carries the
 * current JSON pointer, so a fault can be tied to its place.
 */
#pragma once
// Describing a component type for content, cloning and calls by name:
//
//   void Spinner::describe(engine::Describe<Spinner>& d) {
//       d.field("speed", &Spinner::speed).field("target", &Spinner::target);
//       d.op("Spin", &Spinner::Spin);
//   }
//   engine::registerType<Spinner>("Spinner");
//
// Field types: bool, int, int64_t, float, double, std::string, enums (as integers), Vec2, Vec3,
// Quat (Euler degrees [x,y,z] or [x,y,z,w]), Color ([r,g,b(,a)] or "#rrggbb(aa)"), Ref<GameObject>,
// Ref<Transform>, Ref<Component>, and std::vector of any of these. Operations take nothing or one
// bool, int, float, string or GameObject*.

#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/ContentJson.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Where a load is, what went wrong, and the references to resolve once every object exists.
struct LoadContext {
    std::string file;
    std::string pointer;  // JSON pointer of the value being read
    std::string error;
    struct PendingRef {
        std::string target;  // "/Root/Child", "#id" or "prefab:Name"
        std::string pointer;
        std::string scope;  // id scope of the file part that wrote it
        // Receives the object found for `target`. A false return means the object did not suit the
        // field, with the reason in `error`.
        std::function<bool(GameObject*, std::string& error)> assign;
    };
    // The assign functions hold raw pointers to the fields being loaded, so those fields must not
    // move or die before the list is resolved.
    std::vector<PendingRef> refs;
    std::string scope;

    // Returns false so a loader can write `return c.fail(...)`. A later call replaces the earlier
    // message.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool expected(const char* what, const nlohmann::json& got);
    bool outOfRange(const char* what, const nlohmann::json& got);
};

const char* jsonKind(const nlohmann::json& j);

// Copying for values that hold no references into the cloned tree, so the clone map is not needed.
template <class M>
struct PlainCopy {
    static void copy(M& d, const M& s, const CloneMap&) { d = s; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
    static constexpr const char* name = "bool";
    static bool load(bool& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_boolean()) return c.expected(name, j);
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json save(const bool& v) { return v; }
};

template <class M>
struct Codec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> : PlainCopy<M> {
    static constexpr const char* name = sizeof(M) > 4 ? "int64" : "int";
    static bool load(M& v, const nlohmann::json& j, LoadContext& c) {
        // True for signed and unsigned JSON integers but false for floats, so 3.0 is refused here
        // even though its value is whole. The range check follows separately, which keeps "wrong
        // kind" and "too large" as different messages.
        if (!j.is_number_integer()) return c.expected(name, j);
        if (!contentNumber(j, v)) return c.outOfRange(name, j);
        return true;
    }
    static nlohmann::json save(const M& v) { return v; }
};

// Enums travel as their int value, so renumbering or reordering the enumerators changes the
// meaning of content already written.
template <class M>
struct Codec<M, std::enable_if_t<std::is_enum_v<M>>> : PlainCopy<M> {
    static constexpr const char* name = "enum";
    static bool load(M& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_number_integer()) return c.expected("int (enum)", j);
        int n = 0;
        if (!contentNumber(j, n)) return c.outOfRange("int (enum)", j);
        v = static_cast<M>(n);
        return true;
    }
    static nlohmann::json save(const M& v) { return static_cast<int>(v); }
};

template <class M>
struct Codec<M, std::enable_if_t<std::is_floating_point_v<M>>> : PlainCopy<M> {
    static constexpr const char* name = "float";
    static bool load(M& v, const nlohmann::json& j, LoadContext& c) {
        // Integers pass as well, so a field may be written as 3 or 3.0. For a float field 1e39 is
        // a number but exceeds the largest float, about 3.4e38, and is reported as out of range.
        if (!j.is_number()) return c.expected(name, j);
        if (!contentNumber(j, v)) return c.outOfRange(name, j);
        return true;
    }
    static nlohmann::json save(const M& v) { return v; }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
    static constexpr const char* name = "string";
    static bool load(std::string& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_string()) return c.expected(name, j);
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json save(const std::string& v) { return v; }
};

bool loadFloats(float* out, size_t minCount, size_t maxCount, size_t& count, const nlohmann::json& j,
                LoadContext& c, const char* name);

template <>
struct Codec<Vec2> : PlainCopy<Vec2> {
    static constexpr const char* name = "vec2";
    static bool load(Vec2& v, const nlohmann::json& j, LoadContext& c) {
        // Read into a temporary so that a failed load leaves `v` as it was.
        float f[2];
        size_t n = 0;
        if (!loadFloats(f, 2, 2, n, j, c, name)) return false;
        v = {f[0], f[1]};
        return true;
    }
    // The braces build a JSON array; the library makes an object from such a list only when each
    // element is itself a pair that starts with a string.
    static nlohmann::json save(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct Codec<Vec3> : PlainCopy<Vec3> {
    static constexpr const char* name = "vec3";
    static bool load(Vec3& v, const nlohmann::json& j, LoadContext& c) {
        float f[3];
        size_t n = 0;
        if (!loadFloats(f, 3, 3, n, j, c, name)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static nlohmann::json save(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct Codec<Quat> : PlainCopy<Quat> {
    static constexpr const char* name = "rotation";
    static bool load(Quat& v, const nlohmann::json& j, LoadContext& c) {
        float f[4];
        size_t n = 0;
        if (!loadFloats(f, 3, 4, n, j, c, "rotation ([x,y,z] degrees or [x,y,z,w])")) return false;
        // The length picks the form: [0,90,0] is taken as Euler degrees, while [0,0,0,2] is taken
        // as a quaternion and scaled to unit length, giving [0,0,0,1].
        v = n == 3 ? Quat::euler({f[0], f[1], f[2]}) : Quat{f[0], f[1], f[2], f[3]}.normalized();
        return true;
    }
    // Writes the three-number form, so a rotation that was given as four numbers comes back as
    // Euler angles.
    static nlohmann::json save(const Quat& v) {
        Vec3 e = v.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

template <>
struct Codec<Color> : PlainCopy<Color> {
    static constexpr const char* name = "color";
    static bool load(Color& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// References are written as paths and resolved once every object of the load exists.
template <class T>
GameObject* objectOf(T* p) {
    if constexpr (std::is_same_v<T, GameObject>)
        return p;
    else
        return p ? &p->gameObject() : nullptr;
}

// A reference cannot be filled while its target may still be unbuilt, so load() records the path
// and a closure that sets the field later. copy() has a different task: it passes the target
// through the clone map, so that a reference inside a cloned tree can lead to the clone's own
// object.
template <class T>
struct Codec<Ref<T>> {
    static constexpr const char* name = "reference";
    static bool load(Ref<T>& v, const nlohmann::json& j, LoadContext& c) {
        // Null needs no lookup, so it is applied at once and adds no pending entry.
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return c.expected("reference (path string or null)", j);
        // The closure writes through this pointer after load() has returned. The JSON pointer and
        // scope are copied now because the context moves on to other fields.
        Ref<T>* slot = &v;
        c.refs.push_back({j.get<std::string>(), c.pointer, c.scope, [slot](GameObject* o, std::string& err) {
                              if constexpr (std::is_same_v<T, GameObject>) {
                                  *slot = Ref<T>(o);
                              } else if constexpr (std::is_same_v<T, Transform>) {
                                  *slot = Ref<T>(&o->transform());
                              } else {
                                  T* comp = o->getComponent<T>();
                                  // On this failure the slot is not assigned and keeps the value
                                  // it had.
                                  if (!comp) {
                                      err = "object " + o->path() + " has no component of the field's type";
                                      return false;
                                  }
                                  *slot = Ref<T>(comp);
                              }
                              return true;
                          }});
        return true;
    }
    static nlohmann::json save(const Ref<T>& v) {
        if (auto* p = v.get()) return objectOf(p)->path();
        return nullptr;
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) {
        T* p = s.get();
        // A transform is found by way of its owner: the game object is remapped and the transform
        // taken from the result. The null test comes first because gameObject() is called on the
        // pointer.
        if constexpr (std::is_same_v<T, Transform>) {
            d = p ? Ref<T>(&m.remap(&p->gameObject())->transform()) : Ref<T>();
        } else {
            d = Ref<T>(m.remap(p));
        }
    }
};

template <class E>
struct Codec<std::vector<E>> {
    static constexpr const char* name = "list";
    static bool load(std::vector<E>& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_array()) return c.expected("list", j);
        // Clearing before the resize gives each element a fresh default value instead of one left
        // from an earlier load.
        v.clear();
        v.resize(j.size());  // sized first: pending references point into the elements
        std::string base = c.pointer;
        for (size_t i = 0; i < j.size(); ++i) {
            // Element 2 of a list at "/points" is read with the pointer "/points/2". On failure
            // the function returns without restoring it, so the context still names the element at
            // fault; lists within lists extend the path the same way.
            c.pointer = base + "/" + std::to_string(i);
            if (!Codec<E>::load(v[i], j[i], c)) return false;
        }
        c.pointer = base;
        return true;
    }
    static nlohmann::json save(const std::vector<E>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(Codec<E>::save(e));
        return a;
    }
    // Goes element by element, not by vector assignment, so that references in the list are
    // remapped one at a time.
    static void copy(std::vector<E>& d, const std::vector<E>& s, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<E>::copy(d[i], s[i], m);
    }
};

// Works on the decayed type, so a parameter of `const std::string&` maps to String. The assertion
// depends on A and therefore fires only when an unsupported type is really used.
template <class A>
constexpr ValueType valueTypeFor() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ValueType::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ValueType::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ValueType::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ValueType::String;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ValueType::Object;
    else
        static_assert(sizeof(A) == 0, "operations take bool, int, float, std::string or GameObject*");
}

// Converts a by-name argument to the operation's type; numbers convert between themselves.
template <class A>
bool convertValue(const Value& v, std::decay_t<A>& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        if (auto* o = std::get_if<GameObject*>(&v)) return out = *o, true;
        // A call made without a value reaches an object operation as a null pointer, so such
        // operations must accept null.
        if (std::holds_alternative<std::monostate>(v)) return out = nullptr, true;
        return false;
    } else {
        // Bool, int and float convert freely by static_cast: 2.7 becomes 2 for an int operation
        // and true becomes 1.0 for a float one. Strings and objects do not convert to numbers.
        if (auto* b = std::get_if<bool>(&v)) return out = static_cast<D>(*b), true;
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<D>(*i), true;
        if (auto* f = std::get_if<float>(&v)) return out = static_cast<D>(*f), true;
        return false;
    }
}

template <class T>
struct Describe {
    // Borrowed, not owned: the TypeInfo must outlive this object, which merely appends to it.
    TypeInfo& info;

    template <class C, class M>
    Describe& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<M>::name;
        // The closure casts the Behaviour down to C without a check, so it must be given an
        // instance of the type it was registered for.
        f.load = [member](Behaviour& b, const nlohmann::json& j, LoadContext& c) {
            return Codec<M>::load(static_cast<C&>(b).*member, j, c);
        };
        f.copy = [member](Behaviour& d, const Behaviour& s, const CloneMap& m) {
            Codec<M>::copy(static_cast<C&>(d).*member, static_cast<const C&>(s).*member, m);
        };
        f.save = [member](const Behaviour& b) { return Codec<M>::save(static_cast<const C&>(b).*member); };
        // The latest description of a name wins and moves to the end of the list. This lets a
        // derived type call inherit() and then redefine one of the base's fields.
        std::erase_if(info.fields, [&](const FieldInfo& e) { return e.name == f.name; });
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class... A>
    Describe& op(const char* name, void (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        OpInfo o;
        o.name = name;
        // With no parameter the passed value is ignored. With one, it is converted first, and a
        // mismatch is logged and the call dropped, so the operation never runs with a made-up
        // argument.
        if constexpr (sizeof...(A) == 0) {
            o.call = [fn](Behaviour& b, const Value&) { (static_cast<C&>(b).*fn)(); };
        } else {
            using Arg = std::tuple_element_t<0, std::tuple<A...>>;
            o.arg = valueTypeFor<Arg>();
            // Copied into a string because the closure may outlive the caller's `name`.
            std::string opName = name;
            o.call = [fn, opName](Behaviour& b, const Value& v) {
                std::decay_t<Arg> a{};
                if (!convertValue<Arg>(v, a)) {
                    log("operation " + opName + " expects " + valueTypeName(valueTypeFor<Arg>()) + ", got " +
                        valueTypeName(typeOf(v)) + "; call skipped");
                    return;
                }
                (static_cast<C&>(b).*fn)(a);
            };
        }
        std::erase_if(info.ops, [&](const OpInfo& e) { return e.name == o.name; });
        info.ops.push_back(std::move(o));
        return *this;
    }

    // Include the fields and operations a base class describes.
    template <class B>
    Describe& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        // Shares the same TypeInfo, so the base's entries land beside the type's own. Call it
        // before field() and op(): called afterwards, a base entry would replace an own entry of
        // the same name.
        Describe<B> base{info};
        B::describe(base);
        return *this;
    }
};

template <class T>
const TypeInfo& registerType(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.hooks = hooksOf<T>();
    info.create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
    // describe() is optional; a type without a matching one is registered with no fields or
    // operations but can still be created by name.
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
        Describe<T> d{info};
        T::describe(d);
    }
    // Added last, once the description is complete, because the info is moved from here into the
    // registry.
    return TypeRegistry::add(std::move(info));
}

}  // namespace engine
