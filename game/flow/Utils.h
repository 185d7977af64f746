#pragma once
// The advert bridge's small services as the game calls them: interstitials and the banner by
// the bridge's numbers, the exit dialog with its advert, the store page, the feedback e-mail and
// the analytics logger. Every address goes through the device bridge, which opens only http,
// https and mailto addresses.

#include <string>
#include <string_view>

class Utils {
  public:
    static constexpr std::string_view noVideoToast = "No Video is Availble, Please Try Later.";
    // The bridge's rewarded video has no placement of its own.
    static constexpr int kBridgeVideoPlacement = 0;

    static void showAd(int index);
    static void showBanner();
    static void hideBanner();
    static void showRewardedVideo();
    static void showExitAd();
    static void openRateApp();
    static void sendFeedbackEmail();
    static void logScreen(std::string_view event);

    // Standard address escaping, with "+" (which some decoders read as a space) as "%20".
    static std::string MyEscapeURL(std::string_view text);
    // "mailto:" support "?subject=" ... "&body=" ..., or empty when there is no support address.
    static std::string feedbackAddress(std::string_view support, std::string_view product,
                                       std::string_view platform);
};
