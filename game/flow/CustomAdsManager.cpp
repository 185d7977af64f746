/*
 * Forwards each call to the shared ad or analytics service and keeps no state of its own.
 * Interstitials differ only in the placement number, 1 to 6, and the banner calls all use the one
 * banner, so showing or hiding it through either name has the same effect.
 */
#include "game/flow/CustomAdsManager.h"

#include "engine/core/Describe.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"

namespace {
engine::AdService& ads() {
    return engine::AdService::get();
}
}  // namespace

// The strings are the names the operations are registered under. isRewardedVideoLoaded is not
// among them, so it is reached only from code.
void CustomAdsManager::describe(engine::Describe<CustomAdsManager>& d) {
    d.op("GAFunCtionCal", &CustomAdsManager::GAFunCtionCal)
        .op("ShowBannerAd", &CustomAdsManager::ShowBannerAd)
        .op("ShowMainMenuAd", &CustomAdsManager::ShowMainMenuAd)
        .op("ShowMidScene1Ad", &CustomAdsManager::ShowMidScene1Ad)
        .op("ShowMidScene2Ad", &CustomAdsManager::ShowMidScene2Ad)
        .op("ShowMidScene3Ad", &CustomAdsManager::ShowMidScene3Ad)
        .op("ShowGPStartAdd", &CustomAdsManager::ShowGPStartAdd)
        .op("ShowGPStart", &CustomAdsManager::ShowGPStart)
        .op("ShowGPEndAd", &CustomAdsManager::ShowGPEndAd)
        .op("ShowGPEnd", &CustomAdsManager::ShowGPEnd)
        .op("ShowRewardedVideo", &CustomAdsManager::ShowRewardedVideo)
        .op("ShowBanners", &CustomAdsManager::ShowBanners)
        .op("HideBanner", &CustomAdsManager::HideBanner)
        .op("HideBanners", &CustomAdsManager::HideBanners);
}

void CustomAdsManager::GAFunCtionCal() {
    engine::AnalyticsService::get().designEvent("Start");
}
// Sends the "GameStart" event before showing the banner; ShowBanners shows the same banner without
// an event.
void CustomAdsManager::ShowBannerAd() {
    engine::AnalyticsService::get().designEvent("GameStart");
    ads().showBanner(0);
}
void CustomAdsManager::ShowMainMenuAd() {
    ads().showInterstitial(1);
}
void CustomAdsManager::ShowMidScene1Ad() {
    ads().showInterstitial(2);
}
void CustomAdsManager::ShowMidScene2Ad() {
    ads().showInterstitial(3);
}
void CustomAdsManager::ShowMidScene3Ad() {
    ads().showInterstitial(4);
}
// Shares placement 5 with ShowGPStart, so a change of placement has to be made in both.
void CustomAdsManager::ShowGPStartAdd() {
    ads().showInterstitial(5);
}
void CustomAdsManager::ShowGPStart() {
    ads().showInterstitial(5);
}
// Placement 6 is likewise used by both this and ShowGPEnd.
void CustomAdsManager::ShowGPEndAd() {
    ads().showInterstitial(6);
}
void CustomAdsManager::ShowGPEnd() {
    ads().showInterstitial(6);
}
// The state is read before the load is requested, so the result describes the moment of the call.
// A false answer still asks for a load, and a later call can return true.
bool CustomAdsManager::isRewardedVideoLoaded() {
    bool ready = ads().isRewardedVideoReady(kRewardedPlacement);
    ads().loadRewardedVideo(kRewardedPlacement);
    return ready;
}
void CustomAdsManager::ShowRewardedVideo() {
    ads().showRewardedVideo(kRewardedPlacement);
}
void CustomAdsManager::ShowBanners() {
    ads().showBanner(0);
}
void CustomAdsManager::HideBanner() {
    ads().hideBanner();
}
void CustomAdsManager::HideBanners() {
    ads().hideBanner();
}
