#pragma once
// What the desktop advert service asks the UI layer to draw: house adverts as overlays. The
// overlay calls back on the main thread when the player closes one or a video has run out.

#include <functional>

namespace engine {

class AdOverlay {
  public:
    virtual ~AdOverlay() = default;
    virtual void showInterstitial(int placement, std::function<void()> closed) = 0;
    // watched is true when the countdown ran to the end, false when the player closed it early.
    virtual void showRewardedVideo(int placement, std::function<void(bool watched)> finished) = 0;
    virtual void showBanner(int position) = 0;
    virtual void hideBanner() = 0;
};

}  // namespace engine
