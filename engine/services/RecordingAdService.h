#pragma once
// The advert service for tests: records every call as text ("showInterstitial 1",
// "start true") and completes videos only when the test says so.

#include <string>
#include <vector>

#include "engine/services/AdService.h"

namespace engine {

class RecordingAdService : public AdService {
  public:
    void start(bool userConsent) override;
    void showInterstitial(int placement) override;
    bool isRewardedVideoReady(int placement) override;
    void showRewardedVideo(int placement) override;
    void loadRewardedVideo(int placement) override;
    void showBanner(int position) override;
    void hideBanner() override;

    void completeRewardedVideo(int placement) { reportRewardedVideoCompleted(placement); }

    bool videoReady = true;  // what isRewardedVideoReady answers
    std::vector<std::string> calls;
};

}  // namespace engine
