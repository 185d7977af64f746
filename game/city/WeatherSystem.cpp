/*
 * Loads weather entries from scene data through the codec below, then at start draws one and
 * applies it to the render settings, the sun and the scene's objects. The codec refuses unknown
 * fields and types out of range, which lets start index its name table by the type without a check
 * of its own.
 */
#include "game/city/WeatherSystem.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {

// Teaches the engine's field system to read, write and clone a Weather; describe relies on it for
// the `weathers` list.
template <>
struct Codec<WeatherSystem::Weather> {
    static constexpr const char* name = "weather";
    using W = WeatherSystem::Weather;
    static bool load(W& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_object()) return c.expected("weather object", j);
        std::string base = c.pointer;
        // Loads one optional member: an absent key succeeds and leaves the field's default. The
        // context's pointer names the member while it loads, so an error points at it, and is put
        // back for the next one.
        auto member = [&](const char* key, auto& field) {
            if (!j.contains(key)) return true;
            c.pointer = base + "/" + key;
            bool ok = Codec<std::decay_t<decltype(field)>>::load(field, j[key], c);
            c.pointer = base;
            return ok;
        };
        // Keys are checked before anything is loaded, so a misspelt field is reported rather than
        // silently leaving its default, and `v` is still untouched then.
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* known[] = {"weatherType",    "skybox",   "skyGradient",  "equatorGradient",
                                          "groundGradient", "fogColor", "sunIntensity", "turnOn"};
            if (std::find_if(std::begin(known), std::end(known),
                             [&](const char* k) { return it.key() == k; }) == std::end(known)) {
                c.pointer = base + "/" + it.key();
                return c.fail("unknown weather field");
            }
        }
        if (!member("weatherType", v.weatherType) || !member("skybox", v.skybox) ||
            !member("skyGradient", v.skyGradient) || !member("equatorGradient", v.equatorGradient) ||
            !member("groundGradient", v.groundGradient) || !member("fogColor", v.fogColor) ||
            !member("sunIntensity", v.sunIntensity) || !member("turnOn", v.turnOn))
            return false;
        int type = static_cast<int>(v.weatherType);
        // The bounds follow the enum and the name table in start; a new weather type needs all
        // three changed.
        if (type < 0 || type > 4) {
            c.pointer = base + "/weatherType";
            return c.fail("expected a weather type from 0 (Sunny) to 4 (ThickClouds)");
        }
        return true;
    }
    static nlohmann::json save(const W& v) {
        return {{"weatherType", static_cast<int>(v.weatherType)},
                {"skybox", v.skybox},
                {"skyGradient", Codec<Color>::save(v.skyGradient)},
                {"equatorGradient", Codec<Color>::save(v.equatorGradient)},
                {"groundGradient", Codec<Color>::save(v.groundGradient)},
                {"fogColor", Codec<Color>::save(v.fogColor)},
                {"sunIntensity", v.sunIntensity},
                {"turnOn", Codec<std::vector<Ref<GameObject>>>::save(v.turnOn)}};
    }
    static void copy(W& d, const W& s, const CloneMap& m) {
        // The plain assignment leaves turnOn pointing at the source's objects; the second copy
        // passes the clone map so that references into a cloned tree can follow it.
        d = s;
        Codec<std::vector<Ref<GameObject>>>::copy(d.turnOn, s.turnOn, m);
    }
};

}  // namespace engine

void WeatherSystem::start() {
    if (weathers.empty()) return;
    // The upper bound is exclusive: three weathers give an index from 0 to 2.
    chosen_ = engine::Random::range(0, static_cast<int>(weathers.size()));
    // In the order of WeatherType, whose value is the index.
    static const char* names[] = {"Sunny", "Cloudy", "Night", "Rainy", "ThickClouds"};
    const Weather& w = weathers[static_cast<size_t>(chosen_)];
    engine::log(std::string("weather: ") + names[static_cast<int>(w.weatherType)]);
    apply(w);
}

// Switches objects on but none off, so the rain and the lights should be inactive in the scene for
// a dry day to look dry.
void WeatherSystem::apply(const Weather& w) {
    if (!w.skybox.empty()) {
        auto sky = engine::Material::find(w.skybox);
        if (sky && sky->isSky())
            engine::RenderSettings::setSkybox(sky);
        else
            engine::log("weather: \"" + w.skybox + "\" is not a sky material; the sky stays");
    }
    engine::RenderSettings::setAmbient(w.skyGradient, w.equatorGradient, w.groundGradient);
    if (w.fogColor.a > 0) {
        using RS = engine::RenderSettings;
        // The current mode, distances and density are handed back unchanged; the colour alone is
        // new.
        RS::setFog(RS::fogMode(), w.fogColor, RS::fogStart(), RS::fogEnd(), RS::fogDensity());
    }
    // Zero is a real setting that puts the sun out; a negative value leaves it alone.
    if (w.sunIntensity >= 0)
        if (auto* l = sun.get()) l->intensity = w.sunIntensity;
    if (w.weatherType == WeatherType::Rainy)
        if (auto* r = Rain.get()) r->setActive(true);
    for (auto& o : w.turnOn)
        if (auto* g = o.get()) g->setActive(true);
}

void WeatherSystem::describe(engine::Describe<WeatherSystem>& d) {
    d.field("Rain", &WeatherSystem::Rain).field("weathers", &WeatherSystem::weathers);
    d.field("sun", &WeatherSystem::sun);
}
