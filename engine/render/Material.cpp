/*
 * Turns material documents into shared Material objects and caches them by file path. find() reads
 * the file and passes its text to fromJson(), which checks the document and returns null with a
 * message at the first fault; find() then logs that message and falls back to the placeholder. The
 * result is shared by everyone who asks for the same name, so changing it changes the look of all
 * of them.
 */
#include "engine/render/Material.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/AssetTrim.h"
#include "engine/core/ContentJson.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Guards gCache, which find() and the trim callback below both touch. It is not recursive, so
// nothing called while find() holds it may come back to find() or run that callback on the same
// thread.
std::mutex gMutex;
std::unordered_map<std::string, std::shared_ptr<Material>> gCache;  // by file
const AssetTrim::Id gTrim = AssetTrim::add([] {
    std::lock_guard lock(gMutex);
    AssetTrim::dropUnshared(gCache);
});

// An absent key counts as success and leaves `out` at the default it came with; false means the
// key is there but faulty, with its place in `error`.
bool loadColor(const nlohmann::json& doc, const char* key, Color& out, std::string& error) {
    if (!doc.contains(key)) return true;
    LoadContext ctx;
    if (Codec<Color>::load(out, doc[key], ctx)) return true;
    error = std::string("/") + key + ": " + ctx.error;
    return false;
}

bool loadBool(const nlohmann::json& doc, const char* key, bool& out, std::string& error) {
    if (!doc.contains(key)) return true;
    if (!doc[key].is_boolean()) {
        error = std::string("/") + key + ": expected true or false";
        return false;
    }
    out = doc[key].get<bool>();
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::make(Color color, Shader shader) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->shader = shader;
    return m;
}

std::shared_ptr<Material> Material::placeholder() {
    // Built on the first call and then shared, so every failed material is this same object.
    static std::shared_ptr<Material> p = [] {
        auto m = make({1, 1, 1, 1}, Shader::Unlit);
        m->name = "(placeholder)";
        m->texture = Texture::placeholder();
        return m;
    }();
    return p;
}

std::shared_ptr<Material> Material::fromJson(const std::string& name, const std::string& text,
                                             std::string& error) {
    ContentJsonFault fault;
    auto parsed = parseContentJson(text, fault);
    if (!parsed) {
        error = "expected a JSON object: " + fault.place + ": " + fault.message;
        return nullptr;
    }
    const nlohmann::json& doc = *parsed;
    // Text can be valid JSON and still be a list or a number, which has no keys to look up.
    if (!doc.is_object()) {
        error = "expected a JSON object";
        return nullptr;
    }
    // Every key read further down must be listed here too, or a document that uses it is refused
    // as having an unknown key.
    static const char* known[] = {"shader",     "color",     "texture",         "tiling",  "transparent",
                                  "additive",   "emissive",  "castShadows",     "repaint", "skyTop",
                                  "skyHorizon", "skyBottom", "horizonSharpness"};
    for (auto& item : doc.items()) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
            std::end(known)) {
            error = "/" + key + ": unknown key";
            return nullptr;
        }
    }
    auto m = std::make_shared<Material>();
    m->name = name;
    if (doc.contains("shader")) {
        // A value that is not a string becomes empty text, which matches no shader name and so
        // ends in the same error as a misspelt one.
        std::string s = doc["shader"].is_string() ? doc["shader"].get<std::string>() : "";
        if (s == "standard")
            m->shader = Shader::Standard;
        else if (s == "unlit")
            m->shader = Shader::Unlit;
        else if (s == "skyGradient")
            m->shader = Shader::SkyGradient;
        else if (s == "skyTexture")
            m->shader = Shader::SkyTexture;
        else {
            error = "/shader: expected \"standard\", \"unlit\", \"skyGradient\" or \"skyTexture\"";
            return nullptr;
        }
    }
    // The chain stops at the first fault, so `error` keeps the message of that key and the later
    // ones are not read.
    if (!loadColor(doc, "color", m->color, error) || !loadColor(doc, "emissive", m->emissive, error) ||
        !loadColor(doc, "skyTop", m->skyTop, error) || !loadColor(doc, "skyHorizon", m->skyHorizon, error) ||
        !loadColor(doc, "skyBottom", m->skyBottom, error) ||
        !loadBool(doc, "transparent", m->transparent, error) ||
        !loadBool(doc, "additive", m->additive, error) ||
        !loadBool(doc, "castShadows", m->castShadows, error) || !loadBool(doc, "repaint", m->repaint, error))
        return nullptr;
    if (doc.contains("tiling")) {
        const auto& t = doc["tiling"];
        if (!t.is_array() || t.size() != 2 || !t[0].is_number() || !t[1].is_number()) {
            error = "/tiling: expected [u, v]";
            return nullptr;
        }
        m->tiling = {t[0].get<float>(), t[1].get<float>()};
    }
    if (doc.contains("horizonSharpness")) {
        if (!doc["horizonSharpness"].is_number()) {
            error = "/horizonSharpness: expected a number";
            return nullptr;
        }
        m->horizonSharpness = doc["horizonSharpness"].get<float>();
    }
    if (doc.contains("texture")) {
        if (!doc["texture"].is_string()) {
            error = "/texture: expected a file name";
            return nullptr;
        }
        // The texture is loaded after the other keys have passed, so a document with a fault in
        // one of them costs no image load.
        m->texture = Texture::load(doc["texture"].get<std::string>());
    }
    // Tested after the texture key was handled, because the key may be missing altogether; for the
    // other shaders a null texture is fine.
    if (m->shader == Shader::SkyTexture && !m->texture) {
        error = "/texture: a skyTexture material needs a texture";
        return nullptr;
    }
    return m;
}

std::shared_ptr<Material> Material::find(const std::string& name) {
    std::string file = Paths::content("materials/" + name + ".material.json");
    // Held through reading and parsing, so two threads asking for the same new name can't both
    // load it and end up with different objects.
    std::lock_guard lock(gMutex);
    if (auto it = gCache.find(file); it != gCache.end()) return it->second;
    std::shared_ptr<Material> m;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log("material: cannot read " + file + "; showing the placeholder");
    } else {
        std::ostringstream s;
        s << in.rdbuf();
        std::string error;
        m = fromJson(name, s.str(), error);
        if (!m) log("material: " + file + ": " + error + "; showing the placeholder");
    }
    if (!m) m = placeholder();
    // The placeholder is cached under the failing file as well: that is what keeps the log to one
    // line, and also why a file repaired later isn't noticed while the entry stays.
    gCache[file] = m;
    return m;
}

}  // namespace engine
