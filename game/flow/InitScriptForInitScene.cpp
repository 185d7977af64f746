/*
 * Decides at scene start whether the stored answer lets the player pass, and otherwise leaves the
 * dialog up until a button is pressed. Yes and No both go through one path that stores the answer,
 * starts the ads with it and loads the splash scene. Reading the privacy policy also writes to the
 * store, so it affects what the next start finds.
 */
#include "game/flow/InitScriptForInitScene.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Config.h"
#include "engine/services/DeviceBridge.h"
#include "engine/store/Store.h"

namespace {
constexpr const char* kSplashScene = "SplashScene";
}

void InitScriptForInitScene::describe(engine::Describe<InitScriptForInitScene>& d) {
    d.field("selectedBrand", &InitScriptForInitScene::selectedBrand)
        .field("privacyPolicyLink", &InitScriptForInitScene::privacyPolicyLink)
        .field("dialog", &InitScriptForInitScene::dialog)
        .field("bg", &InitScriptForInitScene::bg)
        .field("okButton", &InitScriptForInitScene::okButton)
        .field("privacyButton", &InitScriptForInitScene::privacyButton)
        .field("group1Dialog", &InitScriptForInitScene::group1Dialog)
        .field("group1okButton", &InitScriptForInitScene::group1okButton)
        .field("group1privacyButton", &InitScriptForInitScene::group1privacyButton);
    d.op("Yes", &InitScriptForInitScene::Yes)
        .op("No", &InitScriptForInitScene::No)
        .op("openPrivacyPolicy", &InitScriptForInitScene::openPrivacyPolicy)
        .op("ShowConsentDialog", &InitScriptForInitScene::ShowConsentDialog)
        .op("ToNextScene", &InitScriptForInitScene::ToNextScene);
}

// A missing key reads as 0, so this is true before the first answer and again after a declined
// one.
bool InitScriptForInitScene::showConsent() {
    return engine::Store::get().getInt("showConsent", 0) == 0;
}
// Looser than consentAccepted, which wants exactly 1 here and in "FirstTime" as well.
bool InitScriptForInitScene::getuserconsent() {
    return engine::Store::get().getInt("setConsent", 0) != 0;
}

// Only an accepted answer, stored whole, lets the scene pass on. Anything else (nothing stored,
// a declined answer, or keys left unequal by an older build killed between its writes) shows the
// dialog, so that every combination of stored values either moves on or asks: none hides the
// dialog and waits for good.
bool InitScriptForInitScene::consentAccepted() {
    auto& store = engine::Store::get();
    return store.getInt("FirstTime", 0) == 1 && store.getInt("setConsent", 0) == 1;
}

// The number is 1 for accepted and 0 for declined. Since a decline writes 0 to "FirstTime" too, it
// reads back just like an unanswered store and the dialog returns at the next start.
void InitScriptForInitScene::storeAnswer(int consent) {
    // One transaction: a kill can leave the old answer or the new one, never a mixture.
    engine::Store::get().write(engine::Store::Batch()
                                   .setInt("showConsent", consent)
                                   .setInt("setConsent", consent)
                                   .setInt("FirstTime", consent));
}

void InitScriptForInitScene::setDialog(bool shown) {
    if (auto* d = dialog.get()) d->setActive(shown);
}

void InitScriptForInitScene::start() {
    bool accepted = consentAccepted();
    setDialog(!accepted);
    auto picture = [](engine::Ref<engine::Image>& image, const std::string& file) {
        // An empty file name keeps the picture the image already has.
        if (auto* i = image.get(); i && !file.empty()) i->sprite = file;
    };
    picture(bg, group1Dialog);
    picture(okButton, group1okButton);
    picture(privacyButton, group1privacyButton);
    if (accepted) {
        // Ads start here or in answer, so none are started by this class while the dialog waits.
        engine::AdService::get().start(true);
        engine::SceneManager::load(kSplashScene);
    }
}

// A declined answer moves on as well, but for this run only: answer(0) stores zeros, starts the
// ads with false and loads the splash scene.
void InitScriptForInitScene::answer(int consent) {
    setDialog(false);
    storeAnswer(consent);
    engine::AdService::get().start(consent == 1);
    engine::SceneManager::load(kSplashScene);
}

void InitScriptForInitScene::Yes() {
    engine::AnalyticsService::get().designEvent("UI_Navigation:GDPR_Consent_Screen:UserConsent_Yes_BtnClick");
    answer(1);
}

void InitScriptForInitScene::No() {
    engine::AnalyticsService::get().designEvent("UI_Navigation:GDPR_Consent_Screen:UserConsent_No_BtnClick");
    answer(0);
}

void InitScriptForInitScene::openPrivacyPolicy() {
    engine::AnalyticsService::get().designEvent("UI_Navigation:GDPR_Consent_Screen:PrivacyPolicy_BtnClick");
    // Opening the policy counts as declined until a button is pressed: an earlier acceptance is
    // overwritten, and a later Yes writes the 1 back.
    storeAnswer(0);
    const auto& links =
        privacyPolicyLink.empty() ? engine::Config::get().privacyPolicyLinks : privacyPolicyLink;
    // The range is tested before the list is indexed. With two links, brand 1 opens the second,
    // while brand 2 or -1 is logged and opens nothing.
    if (selectedBrand < 0 || selectedBrand >= static_cast<int>(links.size()) ||
        links[selectedBrand].empty()) {
        engine::log("consent: no privacy-policy address for brand " + std::to_string(selectedBrand) +
                    "; nothing opened");
        return;
    }
    engine::DeviceBridge::get().openUrl(links[selectedBrand]);
}

void InitScriptForInitScene::ShowConsentDialog() {
    setDialog(true);
}
// Stores no answer and starts no ads, unlike answer.
void InitScriptForInitScene::ToNextScene() {
    engine::SceneManager::load(kSplashScene);
}
