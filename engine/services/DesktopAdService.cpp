/*
 * Stands in for an advert service, tracking what is on screen and leaving the drawing to an
 * overlay. A show request passes refused(), is counted and put to a fill rule, then goes to the
 * overlay or, with none set, finishes at once. showing_ blocks a second advert until the overlay's
 * callback clears it. The banner stands apart from all this and needs neither start() nor a free
 * screen.
 */
#include "engine/services/DesktopAdService.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool DesktopAdService::Fill::fills(long requestNumber) const {
    switch (mode) {
        case Mode::Always:
            return true;
        case Mode::Never:
            return false;
        case Mode::EveryNth:
            // With every = 3, requests 3, 6 and 9 are filled. Zero or less fills none, and testing
            // it first avoids dividing by zero.
            return every > 0 && requestNumber % every == 0;
    }
    return false;
}

DesktopAdService::DesktopAdService() : self_(std::make_shared<DesktopAdService*>(this)) {}

// Nulled as well as released, because a callback in progress may still share the pointer.
DesktopAdService::~DesktopAdService() {
    *self_ = nullptr;
}

void DesktopAdService::start(bool userConsent) {
    started_ = true;
    consent_ = userConsent;
    log(std::string("adverts: started ") + (userConsent ? "with" : "without") + " user consent");
}

// True means the caller must stop. It runs before the counters move, so a refused request does not
// use up a turn in the fill rule.
bool DesktopAdService::refused(const char* what, int placement) {
    if (started_ && !showing_) return false;
    log(std::string("adverts: ") + what + " " + std::to_string(placement) +
        " skipped: " + (started_ ? "another advert is on screen" : "the service has not been started"));
    return true;
}

void DesktopAdService::showInterstitial(int placement) {
    if (refused("interstitial", placement)) return;
    if (!interstitialFill_.fills(++interstitialRequests_)) {
        log("adverts: no interstitial to show for placement " + std::to_string(placement));
        return;
    }
    if (!overlay_) {
        log("adverts: interstitial " + std::to_string(placement) + " shown and closed (nothing draws it)");
        return;
    }
    // Set before the call, so an overlay that closes the advert at once still leaves it false.
    showing_ = true;
    std::weak_ptr<DesktopAdService*> self = self_;
    overlay_->showInterstitial(placement, [self] {
        if (auto s = self.lock(); s && *s) (*s)->showing_ = false;
    });
}

bool DesktopAdService::isRewardedVideoReady(int /*placement*/) {
    // Tests the number the next request would get without counting it, so asking repeatedly
    // changes nothing.
    return started_ && !showing_ && rewardedFill_.fills(rewardedRequests_ + 1);
}

void DesktopAdService::showRewardedVideo(int placement) {
    if (refused("rewarded video", placement)) return;
    if (!rewardedFill_.fills(++rewardedRequests_)) {
        log("adverts: no rewarded video ready for placement " + std::to_string(placement));
        return;
    }
    if (!overlay_) {
        log("adverts: rewarded video " + std::to_string(placement) + " shown and watched (nothing draws it)");
        reportRewardedVideoCompleted(placement);
        return;
    }
    showing_ = true;
    std::weak_ptr<DesktopAdService*> self = self_;
    overlay_->showRewardedVideo(placement, [self, placement](bool watched) {
        auto s = self.lock();
        if (!s || !*s || !(*s)->showing_) return;  // gone, or this callback already ran
        (*s)->showing_ = false;
        // showing_ is already false here, so a subscriber can ask for another advert from inside
        // the event.
        if (watched) reportRewardedVideoCompleted(placement);
    });
}

void DesktopAdService::loadRewardedVideo(int placement) {
    // House videos are always at hand; the fill rule alone decides whether one is "ready".
    log("adverts: rewarded video requested for placement " + std::to_string(placement));
}

void DesktopAdService::showBanner(int position) {
    bannerVisible_ = true;
    bannerPosition_ = position;
    if (overlay_)
        overlay_->showBanner(position);
    else
        log("adverts: banner shown at position " + std::to_string(position));
}

void DesktopAdService::hideBanner() {
    bannerVisible_ = false;
    if (overlay_)
        overlay_->hideBanner();
    else
        log("adverts: banner hidden");
}

}  // namespace engine
