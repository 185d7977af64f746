#pragma once
// A screen's offer of a rewarded video at its own placement. The completed-video event carries
// its placement and every listening screen hears it, so a screen acts only on a completed video
// of its placement that it asked for itself: a video watched for coins never starts a level, and
// one watched for a level never pays coins.

class RewardedVideoOffer {
  public:
    static constexpr const char* kNoVideoToast = "No Video is Available, Please Try Later.";

    explicit RewardedVideoOffer(int placement) : placement_(placement) {}

    // Shows the video when one is ready, otherwise the toast; either way asks for the next one.
    void request();
    // True once for the completed video that request() showed.
    bool claim(int completedPlacement);
    void forget() { awaiting_ = false; }

    int placement() const { return placement_; }

  private:
    int placement_;
    bool awaiting_ = false;
};
