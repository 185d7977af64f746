/*
 * Pairs each shown video with a single claim through one pending flag.
 */
#include "game/frontend/RewardedVideoOffer.h"

#include "engine/services/AdService.h"
#include "engine/services/DeviceBridge.h"

void RewardedVideoOffer::request() {
    auto& ads = engine::AdService::get();
    if (ads.isRewardedVideoReady(placement_)) {
        // Set before the video is shown, so a completion reported during that call can still be
        // claimed.
        awaiting_ = true;
        ads.showRewardedVideo(placement_);
    } else {
        engine::DeviceBridge::get().showToast(kNoVideoToast);
    }
    ads.loadRewardedVideo(placement_);
}

bool RewardedVideoOffer::claim(int completedPlacement) {
    if (completedPlacement != placement_ || !awaiting_) return false;
    // Clearing the flag makes a repeated event fail.
    awaiting_ = false;
    return true;
}
