/*
 * Appends one line of text to calls for each advert request, in call order, so a test can compare
 * the whole sequence. Showing a rewarded video only records it; no completion is reported from
 * here.
 */
#include "engine/services/RecordingAdService.h"

namespace engine {

void RecordingAdService::start(bool userConsent) {
    calls.push_back(userConsent ? "start true" : "start false");
}
void RecordingAdService::showInterstitial(int placement) {
    calls.push_back("showInterstitial " + std::to_string(placement));
}
bool RecordingAdService::isRewardedVideoReady(int placement) {
    // Asking is recorded too, so repeated polling adds an entry each time.
    calls.push_back("isRewardedVideoReady " + std::to_string(placement));
    return videoReady;
}
void RecordingAdService::showRewardedVideo(int placement) {
    calls.push_back("showRewardedVideo " + std::to_string(placement));
}
void RecordingAdService::loadRewardedVideo(int placement) {
    calls.push_back("loadRewardedVideo " + std::to_string(placement));
}
void RecordingAdService::showBanner(int position) {
    calls.push_back("showBanner " + std::to_string(position));
}
void RecordingAdService::hideBanner() {
    calls.push_back("hideBanner");
}

}  // namespace engine
