/*
 * Turns parsed JSON into detached GameObject trees in two passes: first objects, properties and
 * component fields, then the references gathered in ctx_ on the way. A scene goes through start,
 * buildNext until it returns false, then finish; buildPrefab does the same for a single object in
 * one call. Under both, buildObject recurses through children and prefab instances and passes each
 * object on to applyProperties, applyComponents and loadFields. The first fault is kept in error_,
 * a false return unwinds the build, and the result then carries the error and no roots.
 */
#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/ContentJson.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Roots are at depth 0, so depth 64 is still accepted and 65 is refused. Entering a prefab costs a
// level too, as it recurses with depth + 1.
constexpr int kMaxDepth = 64;

const std::set<std::string, std::less<>> kObjectKeys = {"name",       "id",       "tag",      "layer",
                                                        "active",     "position", "rotation", "scale",
                                                        "components", "children", "prefab"};

}  // namespace

std::optional<nlohmann::json> parseContentFile(const std::string& file, LoadError& error) {
    std::string why;
    auto text = readWholeFile(file, why);
    if (!text) {
        error = {file, "", why};
        return std::nullopt;
    }
    ContentJsonFault fault;
    auto doc = parseContentJson(*text, fault);
    if (!doc) error = {file, fault.place, fault.message};
    return doc;
}

std::string SceneBuilder::sceneFile(const std::string& name) {
    return Paths::content("scenes/" + name + ".scene.json");
}

// Keeps the first fault and ignores later ones, which are often its consequences. It returns false
// so that a caller can record a fault and leave in one statement.
bool SceneBuilder::fail(const std::string& pointer, std::string message) {
    if (!error_) error_ = LoadError{ctx_.file, pointer.empty() ? "/" : pointer, std::move(message)};
    return false;
}

Built SceneBuilder::buildScene(const std::string& file, const nlohmann::json& doc) {
    auto b = start(file, doc);
    while (b->buildNext()) {
    }
    return b->finish();
}

std::unique_ptr<SceneBuilder> SceneBuilder::start(const std::string& file, const nlohmann::json& doc) {
    std::unique_ptr<SceneBuilder> b(new SceneBuilder(file));
    b->doc_ = &doc;
    // A fault here is not returned but stored: buildNext then returns false at once and finish
    // reports it.
    b->guarded([&] { b->checkSceneKeys(doc); });
    return b;
}

bool SceneBuilder::buildNext() {
    if (error_ || !doc_) return false;
    const auto& list = doc_->at("objects");
    if (next_ >= list.size()) return false;
    // Advanced before the build, so an entry is never tried twice. With three objects the calls
    // return true, true, false: the last root is built by the call that returns false.
    size_t i = next_++;
    guarded([&] {
        std::unique_ptr<GameObject> o;
        if (buildObject(list[i], "/objects/" + std::to_string(i), o, 0))
            partial_.roots.push_back(std::move(o));
    });
    return !error_ && next_ < list.size();
}

Built SceneBuilder::finish() {
    // References wait until all the roots exist, so an object may name one that comes later in the
    // file.
    if (!error_) guarded([&] { resolve(partial_.roots); });
    // Moves the roots out of the builder, so finish is good for one call.
    Built out = std::move(partial_);
    out.templates = std::move(templates_);
    if (error_) {
        out.roots.clear();
        out.error = error_;
    }
    return out;
}

// A loader fault that slipped past the checks must still end as a load error, not the game.
void SceneBuilder::guarded(const std::function<void()>& build) {
    try {
        build();
    } catch (const std::exception& e) {
        // The pointer is the last place where a value was about to be read, which is the nearest
        // known spot for an exception.
        fail(ctx_.pointer, std::string("cannot load: ") + e.what());
    }
}

void SceneBuilder::checkSceneKeys(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        fail("", "a scene is an object with an \"objects\" list");
        return;
    }
    // The loop runs on after a fault, but fail keeps the first one.
    for (auto& [key, v] : doc.items()) {
        if (key == "generated" && !v.is_string()) fail("/generated", "expected text naming the generator");
        if (key != "objects" && key != "name" && key != "generated")
            fail("/" + key, "unknown key \"" + key + "\"");
    }
}

Built SceneBuilder::buildPrefab(const std::string& name) {
    SceneBuilder b(Prefabs::file(name));
    Built out;
    LoadError err;
    auto doc = Prefabs::document(name, err);
    if (!doc) {
        out.error = err;
        return out;
    }
    if (b.checkPrefabKeys(*doc)) {
        // The prefab's own name goes on the stack before its content is built, so an instance of
        // itself anywhere below is caught at its first appearance.
        b.prefabStack_.push_back(name);
        b.guarded([&] {
            std::unique_ptr<GameObject> o;
            if (b.buildObject((*doc)["object"], "/object", o, 0)) {
                out.roots.push_back(std::move(o));
                b.resolve(out.roots);
                out.templates = std::move(b.templates_);
            }
        });
    }
    if (b.error_) {
        out.roots.clear();
        out.error = b.error_;
    }
    return out;
}

bool SceneBuilder::checkPrefabKeys(const nlohmann::json& doc) {
    for (auto& [key, v] : doc.items()) {
        if (key == "generated" && !v.is_string())
            return fail("/generated", "expected text naming the generator");
        if (key != "object" && key != "name" && key != "generated")
            return fail("/" + key, "unknown key \"" + key + "\"");
    }
    return true;
}

bool SceneBuilder::buildObject(const nlohmann::json& j, const std::string& ptr,
                               std::unique_ptr<GameObject>& out, int depth) {
    if (depth > kMaxDepth) return fail(ptr, "objects nested deeper than " + std::to_string(kMaxDepth));
    if (!j.is_object()) return fail(ptr, std::string("expected an object entry, got ") + jsonKind(j));
    for (auto& [key, v] : j.items())
        if (!kObjectKeys.count(key)) return fail(ptr + "/" + key, "unknown key \"" + key + "\"");

    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) return fail(ptr + "/prefab", "expected a prefab name");
        if (j.contains("children")) return fail(ptr + "/children", "a prefab instance cannot list children");
        std::string name = j["prefab"].get<std::string>();
        // The stack holds the prefabs being built right now, not those already finished: A within
        // B within A is refused, while two A's side by side are fine.
        for (auto& p : prefabStack_)
            if (p == name) return fail(ptr + "/prefab", "prefab \"" + name + "\" contains itself");
        LoadError perr;
        auto doc = Prefabs::document(name, perr);
        if (!doc) {
            if (!error_) error_ = perr;
            return false;
        }
        // The prefab's own content: its file, and a fresh scope for its ids.
        std::string outerFile = ctx_.file, outerScope = ctx_.scope;
        ctx_.file = Prefabs::file(name);
        if (!checkPrefabKeys(*doc)) return false;
        // The counter is never reset, so two instances of one prefab get different scopes and may
        // use the same ids. From an empty outer scope the first instance gets "/1", and an
        // instance nested in it "/1/2".
        ctx_.scope = outerScope + "/" + std::to_string(++scopeCounter_);
        prefabStack_.push_back(name);
        bool ok = buildObject((*doc)["object"], "/object", out, depth + 1);
        prefabStack_.pop_back();
        ctx_.file = outerFile;
        ctx_.scope = outerScope;
        if (!ok) return false;
        // Runs after file and scope are restored, because these overrides are written in the outer
        // file: faults are placed there, and an "id" given to the instance belongs to the outer
        // scope.
        return applyProperties(*out, j, ptr, true);
    }

    out = std::make_unique<GameObject>("GameObject");
    if (!applyProperties(*out, j, ptr, false)) return false;
    if (j.contains("children")) {
        auto& kids = j["children"];
        if (!kids.is_array())
            return fail(ptr + "/children", std::string("expected a list, got ") + jsonKind(kids));
        for (size_t i = 0; i < kids.size(); ++i) {
            std::unique_ptr<GameObject> child;
            if (!buildObject(kids[i], ptr + "/children/" + std::to_string(i), child, depth + 1)) return false;
            // Linked by hand while the tree is detached. Scene and activity are not touched here;
            // Scene::adopt sets them from the root down.
            child->transform_.parent_ = &out->transform_;
            out->children_.push_back(std::move(child));
        }
    }
    return true;
}

bool SceneBuilder::applyProperties(GameObject& o, const nlohmann::json& j, const std::string& ptr,
                                   bool prefabUse) {
    // A missing key counts as success and leaves the target as it was. The codec is picked by the
    // target's type.
    auto readAs = [&](const char* key, auto& target) {
        if (!j.contains(key)) return true;
        ctx_.pointer = ptr + "/" + key;
        using M = std::decay_t<decltype(target)>;
        if (!Codec<M>::load(target, j[key], ctx_)) return fail(ctx_.pointer, ctx_.error);
        return true;
    };
    // The locals start from the object's present values, so a prefab instance changes just the
    // properties it names. They are written back after all have been read and the layer checked,
    // so a fault leaves the object's properties as they were.
    std::string name = o.name_, tag = o.tag_, id;
    int layer = o.layer_;
    bool active = o.activeSelf_;
    Vec3 pos = o.transform_.localPosition_, scl = o.transform_.localScale_;
    Quat rot = o.transform_.localRotation_;
    if (!readAs("name", name) || !readAs("tag", tag) || !readAs("layer", layer) ||
        !readAs("active", active) || !readAs("position", pos) || !readAs("rotation", rot) ||
        !readAs("scale", scl) || !readAs("id", id))
        return false;
    if (layer < 0 || layer > 31) return fail(ptr + "/layer", "layer must be 0 to 31");
    o.name_ = name;
    o.tag_ = tag;
    o.layer_ = layer;
    o.activeSelf_ = active;
    o.transform_.localPosition_ = pos;
    o.transform_.localRotation_ = rot;
    o.transform_.localScale_ = scl;
    o.transform_.markDirty();
    if (!id.empty()) {
        // With scope "/1" and id "door" the key is "/1#door", the same text resolve forms from a
        // reference's scope and its "#door". An id is therefore unique per scope, not per file.
        auto key = ctx_.scope + "#" + id;
        if (ids_.count(key)) return fail(ptr + "/id", "id \"" + id + "\" is used twice");
        ids_[key] = &o;
    }
    if (j.contains("components")) return applyComponents(o, j["components"], ptr + "/components", prefabUse);
    return true;
}

bool SceneBuilder::applyComponents(GameObject& o, const nlohmann::json& list, const std::string& ptr,
                                   bool prefabUse) {
    if (!list.is_array())
        return fail(ptr, std::string("expected a list of components, got ") + jsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        std::string cp = ptr + "/" + std::to_string(i);
        auto& item = list[i];
        if (!item.is_object())
            return fail(cp, std::string("expected a component entry, got ") + jsonKind(item));
        if (!item.contains("type") || !item["type"].is_string())
            return fail(cp + "/type", "a component entry needs a \"type\" name");
        std::string typeName = item["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(typeName);
        if (!type) return fail(cp + "/type", "unknown component type \"" + typeName + "\"");
        Behaviour* target = nullptr;
        // On a prefab instance an entry changes the first component of its type, and a type the
        // prefab lacks is attached as new. Elsewhere each entry attaches a component, so a type
        // listed twice gives two.
        if (prefabUse)
            for (auto& c : o.components_)
                if (c->type_ == type) {
                    target = c.get();
                    break;
                }
        if (!target) target = o.attach(type->create(), *type, type->hooks);
        if (!loadFields(*target, *type, item, cp)) return false;
    }
    return true;
}

bool SceneBuilder::loadFields(Behaviour& b, const TypeInfo& t, const nlohmann::json& j,
                              const std::string& ptr) {
    // Walks the keys of the entry, not the fields of the type, so a field that is left out keeps
    // the value it has: the default, or the prefab's on an instance.
    for (auto& [key, v] : j.items()) {
        if (key == "type") continue;
        std::string fp = ptr + "/" + key;
        if (key == "enabled") {
            if (!v.is_boolean()) return fail(fp, std::string("expected bool, got ") + jsonKind(v));
            b.enabled_ = v.get<bool>();
            continue;
        }
        const FieldInfo* f = t.field(key);
        if (!f) return fail(fp, "unknown field \"" + key + "\" of " + t.name);
        ctx_.pointer = fp;
        // The context is shared by all loads, so an old message must not show up in this field's
        // error.
        ctx_.error.clear();
        if (!f->load(b, v, ctx_))
            return fail(ctx_.pointer, "field \"" + key + "\" of " + t.name + ": " + ctx_.error);
    }
    return true;
}

bool SceneBuilder::resolve(const std::vector<std::unique_ptr<GameObject>>& roots) {
    for (auto& r : ctx_.refs) {
        GameObject* target = nullptr;
        std::string why;
        if (r.target.rfind("prefab:", 0) == 0) {
            LoadError perr;
            // Yields the prefab's template itself, not a new instance. For "prefab:Rocket",
            // substr(7) drops the prefix and leaves "Rocket".
            target = Prefabs::get(r.target.substr(7), &perr);
            if (!target) why = "prefab \"" + r.target.substr(7) + "\" cannot be loaded: " + perr.text();
            auto known = [&](GameObject* t) {
                return std::find(templates_.begin(), templates_.end(), t) != templates_.end();
            };
            // The list is kept free of duplicates, so a template named by many references is
            // listed once, followed by the templates it names.
            if (target && !known(target)) {
                templates_.push_back(target);
                for (GameObject* t : Prefabs::templatesNamedBy(*target))
                    if (!known(t)) templates_.push_back(t);
            }
        } else if (!r.target.empty() && r.target[0] == '#') {
            auto it = ids_.find(r.scope + r.target);
            if (it != ids_.end())
                target = it->second;
            else
                why = "no object with id \"" + r.target.substr(1) + "\" here";
        } else if (!r.target.empty() && r.target[0] == '/') {
            // "/Root/Child/Leaf" is split into the root name "Root" and the rest "Child/Leaf" for
            // findChild. Paths have no scope: one written inside a prefab instance starts at the
            // roots passed in, which for a scene are the scene's. Roots of the same name are tried
            // in turn until one has the child.
            std::string_view p(r.target);
            p.remove_prefix(1);
            size_t slash = p.find('/');
            for (auto& root : roots)
                if (root->name() == p.substr(0, slash)) {
                    target =
                        slash == std::string_view::npos ? root.get() : root->findChild(p.substr(slash + 1));
                    if (target) break;
                }
            if (!target) why = "no object at " + r.target;
        } else {
            why = "a reference is \"/Path/To/Object\", \"#id\" or \"prefab:Name\", not \"" + r.target + "\"";
        }
        if (!target) return fail(r.pointer, "dangling reference: " + why);
        std::string err;
        // A target that was found can still be refused by the field it is meant for, which gives
        // its own reason.
        if (!r.assign(target, err)) return fail(r.pointer, err);
    }
    return true;
}

}  // namespace engine
