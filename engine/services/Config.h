#pragma once
// The addresses the game leaves to configuration: content/config.json, with any key of the
// same name in the user's configuration folder (Paths::configDir()/config.json) taking
// precedence. Every address is empty by default, and an empty one turns its feature off.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Config {
  public:
    std::string crossPromotionBase;  // folder on the cross-promotion server, ending in "/"
    std::string statisticsHost;      // address the promotion statistics paths are appended to
    std::string storePage;           // this game's page in the app store
    std::string packageStorePage;    // store address a package name is appended to
    std::string supportAddress;      // e-mail address for feedback
    std::vector<std::string> privacyPolicyLinks;

    // Reads the files in order, later ones overriding earlier ones key by key. A missing file
    // is skipped silently; a malformed file or a wrongly typed key is skipped with a log line.
    static Config load(const std::vector<std::string>& files);

    static const Config& get();      // loaded once from the content and user files
    static void set(Config config);  // replaces the loaded one (tests, --config)

    // The address, or nullopt with a log line saying which feature stays off.
    static std::optional<std::string> address(const std::string& value, std::string_view name,
                                              std::string_view feature);
};

}  // namespace engine
