#pragma once
// Advert calls for scene events to bind to: analytics markers, interstitials by placement,
// rewarded video 7 and the banner.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class CustomAdsManager : public engine::Behaviour {
  public:
    static constexpr int kRewardedPlacement = 7;

    static void describe(engine::Describe<CustomAdsManager>& d);

    void GAFunCtionCal();
    void ShowBannerAd();
    void ShowMainMenuAd();
    void ShowMidScene1Ad();
    void ShowMidScene2Ad();
    void ShowMidScene3Ad();
    void ShowGPStartAdd();
    void ShowGPStart();
    void ShowGPEndAd();
    void ShowGPEnd();
    bool isRewardedVideoLoaded();
    void ShowRewardedVideo();
    void ShowBanners();
    void HideBanner();
    void HideBanners();
};
