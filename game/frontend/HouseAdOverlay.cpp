/*
 * Draws the desktop advert service's interstitials, rewarded videos and banners as panels. While
 * enabled it is the service's overlay; each show call stores a callback, which closing, finishing
 * or disabling the overlay then fires.
 */
#include "game/frontend/HouseAdOverlay.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopAdService.h"

namespace {
void show(const HouseAdOverlay::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
// Null when the active advert service is not the desktop one; the overlay then registers with
// nothing.
engine::DesktopAdService* desktopService() {
    return dynamic_cast<engine::DesktopAdService*>(&engine::AdService::get());
}
}  // namespace

void HouseAdOverlay::describe(engine::Describe<HouseAdOverlay>& d) {
    d.field("interstitialPanel", &HouseAdOverlay::interstitialPanel)
        .field("interstitialClose", &HouseAdOverlay::interstitialClose)
        .field("videoPanel", &HouseAdOverlay::videoPanel)
        .field("videoClose", &HouseAdOverlay::videoClose)
        .field("bannerTop", &HouseAdOverlay::bannerTop)
        .field("bannerBottom", &HouseAdOverlay::bannerBottom)
        .field("interstitialTitle", &HouseAdOverlay::interstitialTitle)
        .field("countdownText", &HouseAdOverlay::countdownText)
        .field("closeDelay", &HouseAdOverlay::closeDelay)
        .field("videoSeconds", &HouseAdOverlay::videoSeconds);
    d.op("CloseInterstitial", &HouseAdOverlay::CloseInterstitial)
        .op("CloseVideo", &HouseAdOverlay::CloseVideo);
}

void HouseAdOverlay::onEnable() {
    if (auto* s = desktopService()) {
        s->setOverlay(this);
        // Restores a banner that was already requested before this overlay was enabled.
        if (s->bannerVisible()) showBanner(s->bannerPosition());
    }
}

// Detaches from the service first, then settles pending adverts so that no caller waits for ever;
// an unfinished video counts as not watched.
void HouseAdOverlay::onDisable() {
    if (auto* s = desktopService()) s->setOverlay(nullptr);
    if (closed_) std::exchange(closed_, nullptr)();
    if (finished_) std::exchange(finished_, nullptr)(false);
    show(interstitialPanel, false);
    show(videoPanel, false);
}

void HouseAdOverlay::showInterstitial(int placement, std::function<void()> closed) {
    closed_ = std::move(closed);
    if (auto* t = interstitialTitle.get()) t->setText("Advert " + std::to_string(placement));
    show(interstitialPanel, true);
    show(interstitialClose, false);
    startRoutine(interstitialRoutine());
}

engine::Routine HouseAdOverlay::interstitialRoutine() {
    // Waits in real time, so the close button still appears while game time is stopped.
    co_await engine::waitRealtime(closeDelay);
    show(interstitialClose, true);
}

void HouseAdOverlay::CloseInterstitial() {
    show(interstitialPanel, false);
    // The member is emptied before the callback runs, so a callback that opens another advert can
    // store a new one without losing it.
    if (closed_) std::exchange(closed_, nullptr)();
}

void HouseAdOverlay::showRewardedVideo(int, std::function<void(bool)> finished) {
    finished_ = std::move(finished);
    show(videoPanel, true);
    show(videoClose, true);
    videoTimer_ = startRoutine(videoRoutine());
}

engine::Routine HouseAdOverlay::videoRoutine() {
    // Rounds up to whole seconds: 4.5 counts 5, 4, 3, 2, 1 and rewards after 5 s. At zero or
    // below, the loop is skipped and the reward is immediate.
    for (int left = static_cast<int>(std::ceil(videoSeconds)); left > 0; --left) {
        if (auto* t = countdownText.get()) t->setText("Reward in " + std::to_string(left));
        co_await engine::waitRealtime(1);
    }
    endVideo(true);
}

void HouseAdOverlay::endVideo(bool watched) {
    show(videoPanel, false);
    if (finished_) std::exchange(finished_, nullptr)(watched);
}

void HouseAdOverlay::CloseVideo() {
    // Stopped first, or the old countdown would run on and could end a later video as watched.
    stopRoutine(videoTimer_);
    endVideo(false);
}

// Position 1 is the top; any other value, such as 0, means the bottom.
void HouseAdOverlay::showBanner(int position) {
    show(bannerTop, position == 1);
    show(bannerBottom, position != 1);
}

void HouseAdOverlay::hideBanner() {
    show(bannerTop, false);
    show(bannerBottom, false);
}
