/*
 * Builds the settings by laying JSON files over an empty Config, and keeps one shared copy. load()
 * parses each file and hands it to apply(), which writes just the fields that file names, so the
 * others keep their earlier values. get() loads on first use and set() swaps the copy, both under
 * loadedMutex.
 */
#include "engine/services/Config.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

void apply(Config& config, const nlohmann::json& doc, const std::string& file) {
    struct Text {
        const char* key;
        // A pointer to member lets one loop fill whichever text field matches; a new text setting
        // needs its field and a row below.
        std::string Config::*field;
    };
    const Text texts[] = {
        {"crossPromotionBase", &Config::crossPromotionBase},
        {"statisticsHost", &Config::statisticsHost},
        {"storePage", &Config::storePage},
        {"packageStorePage", &Config::packageStorePage},
        {"supportAddress", &Config::supportAddress},
    };
    for (auto& [key, value] : doc.items()) {
        bool known = false;
        for (const auto& t : texts) {
            if (key != t.key) continue;
            known = true;
            if (value.is_string())
                config.*t.field = value.get<std::string>();
            else
                log("configuration " + file + ": \"" + key + "\" must be text; ignored");
        }
        if (key == "privacyPolicyLinks") {
            known = true;
            // Checked in full before converting, since get() would throw on an element that is not
            // text. An empty list passes and clears one set by an earlier file.
            bool allText = value.is_array();
            if (allText)
                for (auto& link : value) allText = allText && link.is_string();
            if (allText)
                config.privacyPolicyLinks = value.get<std::vector<std::string>>();
            else
                log("configuration " + file + ": \"privacyPolicyLinks\" must be a list of texts; ignored");
        }
        if (!known) log("configuration " + file + ": unknown key \"" + key + "\" ignored");
    }
}

std::mutex loadedMutex;
std::unique_ptr<Config> loaded;

}  // namespace

Config Config::load(const std::vector<std::string>& files) {
    Config config;
    for (const auto& file : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file);
        // The false turns exceptions off; broken JSON comes back as a discarded value instead.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            log("configuration " + file + " is not a JSON object; its settings are ignored");
            continue;
        }
        apply(config, doc, file);
    }
    return config;
}

const Config& Config::get() {
    std::lock_guard lock(loadedMutex);
    if (!loaded)
        loaded = std::make_unique<Config>(
            load({Paths::content("config.json"), Paths::configDir() + "/config.json"}));
    return *loaded;
}

void Config::set(Config config) {
    std::lock_guard lock(loadedMutex);
    // Destroys the previous object, so references taken from get() before this call must not be
    // used after it.
    loaded = std::make_unique<Config>(std::move(config));
}

std::optional<std::string> Config::address(const std::string& value, std::string_view name,
                                           std::string_view feature) {
    if (!value.empty()) return value;
    log("configuration: no " + std::string(name) + " is set; " + std::string(feature) + " is off");
    return std::nullopt;
}

}  // namespace engine
