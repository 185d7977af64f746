#pragma once
// Draws the desktop build's house adverts: an interstitial whose close button appears after a
// second, a rewarded "video" that counts down and then reports that it was watched (closing it
// early reports that it was not), and the banner strip. It serves the desktop advert service
// while its object is active; when it goes away with an advert on screen, that advert ends as
// closed (a video unwatched), so the service never waits for an overlay that is gone.
// Timing runs on the real clock: adverts also show while the game is paused.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/services/AdOverlay.h"
#include "engine/ui/Text.h"

class HouseAdOverlay : public engine::Behaviour, public engine::AdOverlay {
  public:
    using Object = engine::Ref<engine::GameObject>;
    Object interstitialPanel, interstitialClose, videoPanel, videoClose, bannerTop, bannerBottom;
    engine::Ref<engine::Text> interstitialTitle, countdownText;
    float closeDelay = 1;    // seconds before the interstitial can be closed
    float videoSeconds = 5;  // length of the house video

    static void describe(engine::Describe<HouseAdOverlay>& d);
    void onEnable() override;
    void onDisable() override;

    void showInterstitial(int placement, std::function<void()> closed) override;
    void showRewardedVideo(int placement, std::function<void(bool watched)> finished) override;
    void showBanner(int position) override;
    void hideBanner() override;

    void CloseInterstitial();
    void CloseVideo();

  private:
    engine::Routine interstitialRoutine();
    engine::Routine videoRoutine();
    void endVideo(bool watched);

    std::function<void()> closed_;
    std::function<void(bool)> finished_;
    engine::RoutineHandle videoTimer_{};
};
