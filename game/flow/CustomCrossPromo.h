#pragma once
// The cross-promotion banner: downloads the list of other applications and their icons from the
// cross-promotion server once per run, shows them in turn every 3 s on this object's image,
// reports each package's first impression per activation and every click to the statistics
// endpoint, and opens the store page of a clicked one.
//
// The list and the icons are outside input: the list is capped in size, lines and line length,
// only store-style package names survive, icons are capped in bytes and pixels, and a package
// name reaches an address only escaped (statistics) or through the bridge's checked store-page
// opener.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/net/HttpRequest.h"
#include "game/flow/CustomSprite.h"

class CustomCrossPromo : public engine::Behaviour {
  public:
    static constexpr size_t kMaxListBytes = 16 * 1024;
    static constexpr size_t kMaxPackages = 32;
    static constexpr size_t kMaxPackageLength = 128;
    static constexpr size_t kMaxIconBytes = 512 * 1024;
    static constexpr int kMaxIconSide = 512;
    static constexpr double kRotationSeconds = 3.0;
    static constexpr const char* kStatsPath = "ads_mgmt/controllers/set_ads_stats.php";

    static inline std::string platform;
    static inline std::vector<std::string> packages;
    static inline std::vector<CustomSprite> promotionalSprites;

    std::string url;
    std::string ApplicationPackage;
    bool is3DGame = true;
    float downloadTimeout = 10;  // seconds per file
    std::vector<std::string> packageCheck;
    int currentPromotionIndex = -1;

    static void describe(engine::Describe<CustomCrossPromo>& d);
    void onEnable() override;

    void verifyTextures();
    void onClick();

    // The package names of a downloaded list: split at line ends, empty lines dropped, and
    // anything that is not a package name (or is too long, or beyond the cap) skipped with a log
    // line.
    static std::vector<std::string> parsePackages(const std::string& text);
    // Forgets the run's downloads (tests; a new run starts empty anyway).
    static void resetRun();

  private:
    engine::Routine startPromotion();
    engine::Routine rotate();
    void report(const std::string& package, bool click);
    std::string folder() const;
};
