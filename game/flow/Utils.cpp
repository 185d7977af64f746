/*
 * Forwards the game's advert, store page, feedback and analytics requests to the engine's service
 * singletons. It keeps no state of its own, so the calls need no set order.
 */
#include "game/flow/Utils.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Config.h"
#include "engine/services/DeviceBridge.h"

void Utils::showAd(int index) {
    engine::AdService::get().showInterstitial(index);
}

void Utils::showBanner() {
    engine::AdService::get().showBanner(0);
}

void Utils::hideBanner() {
    engine::log("Hiding Banner in Utils.");
    engine::AdService::get().hideBanner();
}

void Utils::showRewardedVideo() {
    auto& ads = engine::AdService::get();
    if (ads.isRewardedVideoReady(kBridgeVideoPlacement))
        ads.showRewardedVideo(kBridgeVideoPlacement);
    else
        engine::DeviceBridge::get().showToast(noVideoToast);
    // Runs after either branch: the next video is requested both when one was just shown and when
    // none was ready, so a later try can succeed.
    ads.loadRewardedVideo(kBridgeVideoPlacement);
}

void Utils::showExitAd() {
    engine::DeviceBridge::get().showExitDialog();
    showAd(0);
}

void Utils::openRateApp() {
    engine::DeviceBridge::get().openStorePage();
}

std::string Utils::MyEscapeURL(std::string_view text) {
    // Url::escape already writes a space as %20 and never leaves a "+" unescaped.
    return engine::Url::escape(text);
}

// Subject and body are escaped separately, before joining, so an "&" in a product name cannot be
// taken for the separator before "body". For product "Game" on platform "PC" the subject reads
// "Issues With: Game Platform: PC" before escaping.
std::string Utils::feedbackAddress(std::string_view support, std::string_view product,
                                   std::string_view platform) {
    if (support.empty()) return {};
    std::string subject = "Issues With: " + std::string(product) + " Platform: " + std::string(platform);
    return "mailto:" + std::string(support) + "?subject=" + MyEscapeURL(subject) +
           "&body=" + MyEscapeURL("Please Type Your Feedback Below");
}

void Utils::sendFeedbackEmail() {
    auto support =
        engine::Config::address(engine::Config::get().supportAddress, "supportAddress", "feedback e-mail");
    // Without a configured support address nothing is opened.
    if (!support) return;
    auto& bridge = engine::DeviceBridge::get();
    bridge.openUrl(feedbackAddress(*support, bridge.productName(), bridge.platformName()));
}

// Sends the same event name twice, once as a design event and once as a custom event.
void Utils::logScreen(std::string_view event) {
    engine::AnalyticsService::get().designEvent(event);
    engine::AnalyticsService::get().customEvent(event);
}
