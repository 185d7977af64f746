/*
 * Works out each folder afresh on every call: an override wins, then an environment variable, then
 * a default. Nothing is cached, so a path fetched before an override is set keeps its old value.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef SW_CONTENT_DIR
#define SW_CONTENT_DIR "content"
#endif

namespace engine::Paths {
namespace {

// Empty means not set, so passing an empty string to a setter restores the defaults.
std::string overrideData;
std::string overrideContent;

// A variable that is set but empty counts as unset. Without HOME the path starts at the working
// directory.
std::string xdg(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/steelwarden";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback + "/steelwarden";
}

}  // namespace

void setDataDir(const std::string& dir) {
    overrideData = dir;
}
void setContentDir(const std::string& dir) {
    overrideContent = dir;
}

std::string dataDir() {
    return overrideData.empty() ? xdg("XDG_DATA_HOME", ".local/share") : overrideData;
}
std::string stateDir() {
    return overrideData.empty() ? xdg("XDG_STATE_HOME", ".local/state") : overrideData;
}
// Not affected by setDataDir().
std::string configDir() {
    return xdg("XDG_CONFIG_HOME", ".config");
}
std::string cacheDir() {
    return overrideData.empty() ? xdg("XDG_CACHE_HOME", ".cache") : overrideData + "/cache";
}

std::string contentDir() {
    if (!overrideContent.empty()) return overrideContent;
    if (const char* v = std::getenv("STEELWARDEN_CONTENT"); v && *v) return v;
    return SW_CONTENT_DIR;
}

std::string content(std::string_view relative) {
    return contentDir() + "/" + std::string(relative);
}

bool ensureDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Asks whether the folder exists now, because create_directories also returns false when it
    // was already there.
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace engine::Paths
