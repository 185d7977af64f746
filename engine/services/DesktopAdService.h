#pragma once
// House adverts for the desktop build. Keeps the state a mediation service would (started,
// consent, what is on screen, the banner) and decides fill by a rule, so that "no video ready"
// can be played through. Drawing is the overlay's; with none set, each advert is logged and
// closes (a rewarded video completes) at once.

#include <memory>

#include "engine/services/AdOverlay.h"
#include "engine/services/AdService.h"

namespace engine {

class DesktopAdService : public AdService {
  public:
    // Which show requests get an advert: all, none, or every Nth (the Nth, 2Nth, ...).
    struct Fill {
        enum class Mode { Always, Never, EveryNth };
        Mode mode = Mode::Always;
        int every = 1;
        bool fills(long requestNumber) const;
    };

    DesktopAdService();
    ~DesktopAdService() override;

    void start(bool userConsent) override;
    void showInterstitial(int placement) override;
    bool isRewardedVideoReady(int placement) override;
    void showRewardedVideo(int placement) override;
    void loadRewardedVideo(int placement) override;
    void showBanner(int position) override;
    void hideBanner() override;

    void setInterstitialFill(Fill fill) { interstitialFill_ = fill; }
    void setRewardedFill(Fill fill) { rewardedFill_ = fill; }
    void setOverlay(AdOverlay* overlay) { overlay_ = overlay; }

    bool started() const { return started_; }
    bool userConsent() const { return consent_; }
    bool showing() const { return showing_; }
    bool bannerVisible() const { return bannerVisible_; }
    int bannerPosition() const { return bannerPosition_; }

  private:
    bool refused(const char* what, int placement);

    Fill interstitialFill_, rewardedFill_;
    AdOverlay* overlay_ = nullptr;
    long interstitialRequests_ = 0;
    long rewardedRequests_ = 0;
    bool started_ = false;
    bool consent_ = false;
    bool showing_ = false;
    bool bannerVisible_ = false;
    int bannerPosition_ = 0;
    // Overlay callbacks can outlive the service (a scene torn down mid-advert); they check this.
    std::shared_ptr<DesktopAdService*> self_;
};

}  // namespace engine
