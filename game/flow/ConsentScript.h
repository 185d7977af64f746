#pragma once
// The consent dialog for scenes other than the consent scene, on the same stored keys: shown
// while the stored "showConsent" is 0, with the branding pictures of `selectedBrand`.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/Image.h"

class ConsentScript : public engine::Behaviour {
  public:
    int selectedBrand = 0;
    std::vector<std::string> privacyPolicyLink;  // empty: the configured privacy-policy links
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::Image> bg, okButton, privacyButton;
    // One entry per brand: the dialog background, OK button and privacy button pictures.
    std::vector<std::string> dialogPictures, okPictures, privacyPictures;

    static void describe(engine::Describe<ConsentScript>& d);
    void start() override;

    void Yes();
    void openPrivacyPolicy();
    void ShowConsentDialog();
    static bool getuserconsent();
};
