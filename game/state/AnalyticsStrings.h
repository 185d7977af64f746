#pragma once
// The analytics event strings the game logs. Progression events are built from the level
// number; the rest are fixed texts.

#include <string>
#include <string_view>

class AnalyticsStrings {
  public:
    enum class Progression { Started, Completed, Failed, Paused, Restarted };

    // "Progression_Normal:Level_(12):Level_(12)_Restarted"
    static std::string progression(int level, Progression what);

    static constexpr std::string_view consentYes =
        "UI_Navigation:GDPR_Consent_Screen:UserConsent_Yes_BtnClick";
    static constexpr std::string_view consentNo = "UI_Navigation:GDPR_Consent_Screen:UserConsent_No_BtnClick";
    static constexpr std::string_view privacyPolicy =
        "UI_Navigation:GDPR_Consent_Screen:PrivacyPolicy_BtnClick";
    static constexpr std::string_view crossPromotionClicked = "CustomCrossPromotionClicked";
};
