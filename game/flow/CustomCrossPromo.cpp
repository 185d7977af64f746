/*
 * Fetches a list of package names and an icon for each, then shows the icons in turn on this
 * object's image. Enabling starts startPromotion, which downloads only if no icons are held and
 * then hands over to the endless rotate routine. Each turn goes through verifyTextures, which
 * reports a package's first showing; onClick acts on whichever entry currentPromotionIndex points
 * to. Addresses come from the configuration, and without them the download or the report is
 * skipped.
 */
#include "game/flow/CustomCrossPromo.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/net/Url.h"
#include "engine/services/Config.h"
#include "engine/services/DeviceBridge.h"
#include "engine/ui/Image.h"
#include "game/flow/Utils.h"
#include "game/state/AnalyticsStrings.h"

void CustomCrossPromo::describe(engine::Describe<CustomCrossPromo>& d) {
    d.field("url", &CustomCrossPromo::url)
        .field("ApplicationPackage", &CustomCrossPromo::ApplicationPackage)
        .field("is3DGame", &CustomCrossPromo::is3DGame)
        .field("downloadTimeout", &CustomCrossPromo::downloadTimeout)
        .field("currentPromotionIndex", &CustomCrossPromo::currentPromotionIndex);
    d.op("verifyTextures", &CustomCrossPromo::verifyTextures).op("onClick", &CustomCrossPromo::onClick);
}

// Dropping the icons makes the next startPromotion download everything again. The index is left
// alone; onClick checks it against the list.
void CustomCrossPromo::resetRun() {
    packages.clear();
    promotionalSprites.clear();
}

std::vector<std::string> CustomCrossPromo::parsePackages(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        // Either character ends a line, so "ab\r\ncd" gives "ab", an empty piece between the two
        // characters, and "cd"; the empty piece is skipped below.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        // Only accepted names count towards the limit, and the message appears only if another
        // non-empty line follows a full list.
        if (out.size() == kMaxPackages) {
            engine::log("cross promotion: more than " + std::to_string(kMaxPackages) +
                        " packages; the rest skipped");
            break;
        }
        // An accepted line becomes part of the icon's address and of the store request. A rejected
        // one is logged by its length only.
        if (line.size() > kMaxPackageLength || !engine::DeviceBridge::isPackageName(line)) {
            engine::log("cross promotion: skipped a line that is not a package name (" +
                        std::to_string(line.size()) + " characters)");
            continue;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// Needs platform to be set already. An empty result means that no base address is available, and
// startPromotion ends on it.
std::string CustomCrossPromo::folder() const {
    auto base = engine::Config::address(engine::Config::get().crossPromotionBase, "crossPromotionBase",
                                        "cross promotion");
    if (!base) return {};
    return *base + (is3DGame ? "" : "2D/") + platform;
}

void CustomCrossPromo::onEnable() {
    engine::log("CustomCrossPromoStarted..");
    platform = "Android";
    // Forgetting the reported packages lets each one count as shown again after the object is
    // re-enabled.
    packageCheck.clear();
    startRoutine(startPromotion());
}

engine::Routine CustomCrossPromo::startPromotion() {
    // Icons kept from an earlier run are reused, and the routine goes straight to the rotation.
    if (promotionalSprites.empty()) {
        std::string base = folder();
        if (base.empty()) co_return;
        engine::Http::Options text;
        text.maxBytes = kMaxListBytes;
        // Converts seconds to whole milliseconds, so 5 becomes 5000.
        text.timeout = std::chrono::milliseconds(static_cast<long>(downloadTimeout * 1000));
        url = base + "/Settings/crossPromo.txt";
        auto list = engine::Http::get().fetch(url, false, text);
        co_await list.wait();
        if (!list.ok()) {
            engine::log("Error .. " + list.error());
            co_return;
        }
        packages = parsePackages(list.text());
        // The icon requests inherit the list's timeout and replace its size limit.
        engine::Http::Options icon = text;
        icon.maxBytes = kMaxIconBytes;
        icon.maxImageWidth = icon.maxImageHeight = kMaxIconSide;
        for (const auto& package : packages) {
            url = base + "/icons/" + package + ".png";
            auto req = engine::Http::get().fetch(url, true, icon);
            co_await req.wait();
            // Null covers both a failed request and an answer that is not a picture. Such a
            // package is skipped and the loop goes on to the next.
            const engine::PngImage* png = req.ok() ? req.image() : nullptr;
            if (!png) {
                engine::log("cross promotion: icon of " + package + ": " +
                            (req.ok() ? std::string("not a picture") : req.error()));
                continue;
            }
            if (package == ApplicationPackage) continue;
            auto bitmap = std::make_shared<engine::UiBitmap>();
            bitmap->width = png->width;
            bitmap->height = png->height;
            bitmap->rgba = png->rgba;
            promotionalSprites.push_back({std::move(bitmap), package});
        }
        engine::log("Promotions" + std::to_string(promotionalSprites.size()));
        if (promotionalSprites.empty()) co_return;
    }
    startRoutine(rotate());
}

engine::Routine CustomCrossPromo::rotate() {
    for (;;) {
        // The wait comes first, so the image stays as it is for one full interval before the first
        // icon appears.
        co_await engine::wait(kRotationSeconds);
        verifyTextures();
    }
}

void CustomCrossPromo::verifyTextures() {
    if (promotionalSprites.empty()) {
        engine::log("Error in verifyTextures:no promotions");
        return;
    }
    // Wraps round at the end: with three icons, index 2 is followed by 0. The empty list was ruled
    // out above, which also keeps the remainder from dividing by zero.
    currentPromotionIndex = (currentPromotionIndex + 1) % static_cast<int>(promotionalSprites.size());
    const auto& shown = promotionalSprites[static_cast<size_t>(currentPromotionIndex)];
    if (auto* image = getComponent<engine::Image>()) {
        image->color = {1, 1, 1, 1};
        image->setTexture(shown.sprite);
    } else {
        engine::log("Error in verifyTextures:no image on " + gameObject().path());
    }
    // A showing is reported once per package until the next enable, even if the list names the
    // package twice.
    if (std::find(packageCheck.begin(), packageCheck.end(), shown.package) != packageCheck.end()) return;
    report(shown.package, false);
    packageCheck.push_back(shown.package);
}

// Exactly one of the two counters is 1 in each request. The package name is escaped because it
// goes into the query string.
void CustomCrossPromo::report(const std::string& package, bool click) {
    auto host = engine::Config::address(engine::Config::get().statisticsHost, "statisticsHost",
                                        "promotion statistics");
    if (!host) return;
    // Fire and forget: the answer is never read.
    engine::Http::get().getText(*host + kStatsPath + "?package_id=" + engine::Url::escape(package) +
                                (click ? "&click=1&impression=0" : "&click=0&impression=1"));
}

void CustomCrossPromo::onClick() {
    // Covers a click before any icon has been shown and an index left over from a list that has
    // since been cleared.
    if (currentPromotionIndex < 0 || currentPromotionIndex >= static_cast<int>(promotionalSprites.size()))
        return;
    // A copy, so the name stays valid through the calls below even if the list changes.
    const std::string package = promotionalSprites[static_cast<size_t>(currentPromotionIndex)].package;
    // Unlike showings, every click is reported, and the request goes out before the store page is
    // opened.
    report(package, true);
    engine::DeviceBridge::get().openStorePage(package);
    Utils::logScreen(AnalyticsStrings::crossPromotionClicked);
}
