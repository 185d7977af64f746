/*
 * Works on two stored numbers: "showConsent" decides whether start opens the dialog, and
 * "setConsent" is what getuserconsent reports. When the dialog is not needed, start launches the
 * ad service itself; otherwise Yes does so after storing both values.
 */
#include "game/flow/ConsentScript.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/Config.h"
#include "engine/services/DeviceBridge.h"
#include "engine/store/Store.h"

void ConsentScript::describe(engine::Describe<ConsentScript>& d) {
    d.field("selectedBrand", &ConsentScript::selectedBrand)
        .field("privacyPolicyLink", &ConsentScript::privacyPolicyLink)
        .field("dialog", &ConsentScript::dialog)
        .field("bg", &ConsentScript::bg)
        .field("okButton", &ConsentScript::okButton)
        .field("privacyButton", &ConsentScript::privacyButton)
        .field("dialogPictures", &ConsentScript::dialogPictures)
        .field("okPictures", &ConsentScript::okPictures)
        .field("privacyPictures", &ConsentScript::privacyPictures);
    d.op("Yes", &ConsentScript::Yes)
        .op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .op("ShowConsentDialog", &ConsentScript::ShowConsentDialog);
}

bool ConsentScript::getuserconsent() {
    // A key that was never stored reads as 0, so the answer is false until Yes has been pressed.
    return engine::Store::get().getInt("setConsent", 0) != 0;
}

void ConsentScript::start() {
    bool needed = engine::Store::get().getInt("showConsent", 0) == 0;
    if (auto* d = dialog.get()) d->setActive(needed);
    // Each list is checked on its own because their lengths may differ. With selectedBrand 2 and a
    // list of two pictures, that image keeps the sprite it has.
    auto picture = [this](engine::Ref<engine::Image>& image, const std::vector<std::string>& set) {
        if (selectedBrand < 0 || selectedBrand >= static_cast<int>(set.size())) return;
        if (auto* i = image.get()) i->sprite = set[static_cast<size_t>(selectedBrand)];
    };
    picture(bg, dialogPictures);
    picture(okButton, okPictures);
    picture(privacyButton, privacyPictures);
    if (!needed) engine::AdService::get().start(true);
}

// Both keys are written before the ad service starts.
void ConsentScript::Yes() {
    if (auto* d = dialog.get()) d->setActive(false);
    auto& store = engine::Store::get();
    store.setInt("showConsent", 1);
    store.setInt("setConsent", 1);
    engine::log("Consent: Yes pressed Consent Given " + std::to_string(store.getInt("setConsent", 0)));
    engine::AdService::get().start(true);
}

void ConsentScript::openPrivacyPolicy() {
    engine::Store::get().setInt("showConsent", 1);
    // The object's own list replaces the configured one as a whole; an empty entry in it does not
    // fall back to the configuration.
    const auto& links =
        privacyPolicyLink.empty() ? engine::Config::get().privacyPolicyLinks : privacyPolicyLink;
    // The range test must come first, since the last condition indexes the list.
    if (selectedBrand < 0 || selectedBrand >= static_cast<int>(links.size()) ||
        links[selectedBrand].empty()) {
        engine::log("consent: no privacy-policy address for brand " + std::to_string(selectedBrand) +
                    "; nothing opened");
        return;
    }
    engine::DeviceBridge::get().openUrl(links[static_cast<size_t>(selectedBrand)]);
}

// Opens the dialog whatever the stored keys say, and leaves them unchanged.
void ConsentScript::ShowConsentDialog() {
    if (auto* d = dialog.get()) d->setActive(true);
}
