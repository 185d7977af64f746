/*
 * Turns a content-relative asset name into a path to open, preferring a file in the content folder
 * and otherwise following that folder's name map into the cache. The maps and the cache override
 * are shared state, guarded by one mutex.
 */
#include "engine/anim/AssetFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#ifndef SW_ASSET_CACHE_DIR
#define SW_ASSET_CACHE_DIR "assets/cache"
#endif

namespace engine {
namespace {

std::mutex mutex;
std::string cacheOverride;
// Name maps by content folder: tests switch folders.
std::map<std::string, std::map<std::string, std::string>> maps;

// Call with mutex held. A missing or faulty assets.json gives an empty map that is kept too, so a
// later change to the file goes unnoticed.
const std::map<std::string, std::string>& nameMap() {
    std::string dir = Paths::contentDir();
    auto it = maps.find(dir);
    if (it != maps.end()) return it->second;
    std::map<std::string, std::string> m;
    std::ifstream in(Paths::content("anim/assets.json"));
    if (in) {
        try {
            auto doc = nlohmann::json::parse(in);
            for (auto& [k, v] : doc.at("files").items())
                if (v.is_string()) m[k] = v.get<std::string>();
        } catch (const std::exception& e) {
            log(std::string("anim: anim/assets.json: ") + e.what());
        }
    }
    return maps.emplace(dir, std::move(m)).first->second;
}

}  // namespace

std::string AssetFiles::cacheDir() {
    std::lock_guard lock(mutex);
    // The override beats the environment, which beats the built-in folder.
    if (!cacheOverride.empty()) return cacheOverride;
    if (const char* env = std::getenv("SW_ASSET_CACHE"); env && *env) return env;
    return SW_ASSET_CACHE_DIR;
}

void AssetFiles::setCacheDir(const std::string& dir) {
    std::lock_guard lock(mutex);
    cacheOverride = dir;
}

std::string AssetFiles::resolve(const std::string& relative) {
    std::string local = Paths::content(relative);
    if (isRegularFile(local)) return local;
    std::string mapped;
    {
        std::lock_guard lock(mutex);
        const auto& m = nameMap();
        auto it = m.find(relative);
        if (it == m.end()) return local;
        mapped = it->second;
    }
    // The lock above has ended by now: cacheDir takes the same mutex, which one thread must not
    // lock twice.
    return cacheDir() + "/" + mapped;
}

bool AssetFiles::exists(const std::string& relative) {
    return isRegularFile(resolve(relative));
}

}  // namespace engine
