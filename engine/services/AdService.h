#pragma once
// The advert-mediation service the game talks to: started once with the player's consent,
// interstitials and rewarded videos by placement number, and a banner. The service in use is
// reached through get(); tests install a recording fake.

#include <memory>

#include "engine/core/Event.h"
#include "engine/services/ServiceLocator.h"

namespace engine {

class AdService : public ServiceLocator<AdService> {
  public:
    // Raised on the main thread when a rewarded video was watched to the end; the payload is
    // its placement. Screens that pay rewards subscribe while they are active.
    using VideoCompleted = Event<AdService, int>;
    static inline VideoCompleted RewardedVideoCompleted;

    virtual ~AdService() = default;

    virtual void start(bool userConsent) = 0;
    virtual void showInterstitial(int placement) = 0;
    virtual bool isRewardedVideoReady(int placement) = 0;
    virtual void showRewardedVideo(int placement) = 0;
    virtual void loadRewardedVideo(int placement) = 0;
    virtual void showBanner(int position) = 0;
    virtual void hideBanner() = 0;

  protected:
    static void reportRewardedVideoCompleted(int placement) { RewardedVideoCompleted.raise(placement); }
};

// The desktop service serves until another is installed.
template <>
std::unique_ptr<AdService> ServiceLocator<AdService>::makeDefault();

}  // namespace engine
