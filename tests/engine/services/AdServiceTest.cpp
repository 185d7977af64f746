/*
 * Checks when an advert request is shown, refused or paid for, using the desktop service and a
 * recording fake. Requests go into the service, which either completes a video itself or passes it
 * to an overlay that holds the callback until the test calls it. Payment is observed through the
 * RewardedVideoCompleted event, so a listener has to exist before the video finishes. The event,
 * the log and the installed service are shared by the whole process, which is why tests restore
 * what they change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/DesktopAdService.h"
#include "engine/services/RecordingAdService.h"

namespace {

using engine::AdService;
using engine::DesktopAdService;
using Mode = DesktopAdService::Fill::Mode;

// Collects the placement of each completed rewarded video. The handler captures this, so an
// instance must stay where it was built.
struct Completions {
    Completions() {
        subs.add(AdService::RewardedVideoCompleted, [this](int p) { placements.push_back(p); });
    }
    std::vector<int> placements;
    // Declared after placements, so it is destroyed first, before the vector the handler writes
    // to.
    engine::Subscriptions subs;
};

// Stores the callbacks instead of calling them, so an advert stays open until the test ends it
// through close or finish. A later show of the same sort replaces the stored callback, and calling
// one before any show would throw std::bad_function_call.
class HeldOverlay : public engine::AdOverlay {
  public:
    void showInterstitial(int placement, std::function<void()> closed) override {
        shown.push_back("interstitial " + std::to_string(placement));
        close = std::move(closed);
    }
    void showRewardedVideo(int placement, std::function<void(bool)> done) override {
        shown.push_back("video " + std::to_string(placement));
        finish = std::move(done);
    }
    void showBanner(int position) override { shown.push_back("banner " + std::to_string(position)); }
    void hideBanner() override { shown.push_back("hide banner"); }

    std::vector<std::string> shown;
    std::function<void()> close;
    std::function<void(bool)> finish;
};

TEST(DesktopAdService, FillRulesDecideWhichRequestsGetAVideo) {
    struct Case {
        const char* name;
        DesktopAdService::Fill fill;
        std::vector<bool> filled;  // request 1, 2, ...
    };
    const Case cases[] = {
        {"always", {Mode::Always, 1}, {true, true, true, true}},
        {"never", {Mode::Never, 1}, {false, false, false, false}},
        {"every third", {Mode::EveryNth, 3}, {false, false, true, false, false, true}},
        {"every nth with n = 0 never fills", {Mode::EveryNth, 0}, {false, false}},
    };
    engine::Log::setEcho(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each case starts the request count again, which EveryNth depends on.
        DesktopAdService ads;
        ads.setRewardedFill(c.fill);
        ads.start(true);
        Completions done;
        std::vector<int> expected;
        for (size_t i = 0; i < c.filled.size(); ++i) {
            // Asking and then showing counts as one request. With n = 3, passes 3 and 6 are
            // filled, so two completions are expected.
            EXPECT_EQ(ads.isRewardedVideoReady(6), c.filled[i]) << "request " << i + 1;
            // Called even when no video is ready, to show that an unfilled request pays nothing.
            ads.showRewardedVideo(6);
            if (c.filled[i]) expected.push_back(6);
        }
        EXPECT_EQ(done.placements, expected);
    }
    // EXPECT failures do not leave the test, so echo is turned back on even when a case fails.
    engine::Log::setEcho(true);
}

TEST(DesktopAdService, NothingShowsBeforeTheServiceIsStarted) {
    engine::Log::setEcho(false);
    // Empties the log so that the message looked for below can only come from this test.
    engine::Log::clear();
    DesktopAdService ads;
    HeldOverlay overlay;
    ads.setOverlay(&overlay);
    Completions done;
    EXPECT_FALSE(ads.isRewardedVideoReady(4));
    ads.showRewardedVideo(4);
    ads.showInterstitial(1);
    EXPECT_TRUE(overlay.shown.empty());
    EXPECT_TRUE(done.placements.empty());
    EXPECT_TRUE(engine::Log::contains("has not been started"));

    // Starting without consent is still a start: the interstitial refused above is now shown.
    ads.start(false);
    EXPECT_TRUE(ads.started());
    EXPECT_FALSE(ads.userConsent());
    ads.showInterstitial(1);
    EXPECT_EQ(overlay.shown, std::vector<std::string>{"interstitial 1"});
    engine::Log::setEcho(true);
}

TEST(DesktopAdService, OnlyAVideoWatchedToTheEndPaysAndOnlyOnce) {
    engine::Log::setEcho(false);
    DesktopAdService ads;
    HeldOverlay overlay;
    ads.setOverlay(&overlay);
    ads.start(true);
    Completions done;

    ads.showRewardedVideo(7);
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.isRewardedVideoReady(7)) << "one advert at a time";
    ads.showInterstitial(2);
    // The interstitial was refused while the video was open, so the overlay has still seen one
    // request.
    EXPECT_EQ(overlay.shown.size(), 1u);
    overlay.finish(false);  // closed early
    EXPECT_TRUE(done.placements.empty());
    EXPECT_FALSE(ads.showing());

    ads.showRewardedVideo(7);
    // Works on a copy, so both reports go through the same callback whatever happens to the
    // overlay's own.
    auto finish = overlay.finish;
    finish(true);
    finish(true);  // a UI that reports twice must not pay twice
    EXPECT_EQ(done.placements, std::vector<int>{7});
    engine::Log::setEcho(true);
}

TEST(DesktopAdService, ACallbackAfterTheServiceIsGoneDoesNothing) {
    engine::Log::setEcho(false);
    // The overlay and the listener outlive the inner block, so the callback can still be called,
    // and a payment noticed, after the service is destroyed.
    HeldOverlay overlay;
    Completions done;
    {
        DesktopAdService ads;
        ads.setOverlay(&overlay);
        ads.start(true);
        ads.showRewardedVideo(4);
    }
    overlay.finish(true);
    EXPECT_TRUE(done.placements.empty());
    engine::Log::setEcho(true);
}

TEST(DesktopAdService, WithoutAnOverlayAVideoCompletesAtOnce) {
    engine::Log::setEcho(false);
    DesktopAdService ads;
    ads.start(true);
    // Has to exist before the show, because with no overlay the completion fires inside that call.
    Completions done;
    ads.showRewardedVideo(4);
    ads.showBanner(1);
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(ads.bannerPosition(), 1);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_EQ(done.placements, std::vector<int>{4});
    engine::Log::setEcho(true);
}

TEST(RecordingAdService, RecordsCallsAndCompletesVideosOnRequest) {
    AdService::install(std::make_unique<engine::RecordingAdService>());
    // The cast holds because a RecordingAdService was installed just above. It reaches the fake's
    // own controls, while ads makes its calls through the plain interface.
    auto& fake = static_cast<engine::RecordingAdService&>(AdService::get());
    Completions done;
    fake.videoReady = false;
    AdService& ads = AdService::get();
    ads.start(true);
    if (!ads.isRewardedVideoReady(4)) {
        ads.showRewardedVideo(4);
        ads.loadRewardedVideo(4);
    }
    ads.showBanner(0);
    ads.hideBanner();
    // Completes placement 6 although 4 was requested: the fake reports whichever placement it is
    // given, and this call is not added to the record.
    fake.completeRewardedVideo(6);
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"start true", "isRewardedVideoReady 4", "showRewardedVideo 4",
                                        "loadRewardedVideo 4", "showBanner 0", "hideBanner"}));
    EXPECT_EQ(done.placements, std::vector<int>{6});
    // Takes the fake out of the shared slot so later tests do not get it. Neither fake nor ads may
    // be used after this.
    AdService::install(nullptr);
}

}  // namespace
