#pragma once
// Where a fetched art file is. Content names third-party files by our own generic names
// ("assets/models/mech/mech.iqm"); content/anim/assets.json maps each to the asset fetcher's
// cache (PACKAGE/MEMBER). A file of that name in the content folder itself wins, so a packaged
// build can ship the files in place.

#include <string>

namespace engine {

class AssetFiles {
  public:
    // The path to open for a content-relative name (the content folder's when nothing maps it).
    static std::string resolve(const std::string& relative);
    static bool exists(const std::string& relative);
    // The fetcher's cache: $SW_ASSET_CACHE, else the build's cache folder.
    static std::string cacheDir();
    static void setCacheDir(const std::string& dir);
};

}  // namespace engine
