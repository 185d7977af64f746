#pragma once
// The consent scene: asks for the player's consent until it has been accepted once, then
// passes on to the splash scene.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/Image.h"

class InitScriptForInitScene : public engine::Behaviour {
  public:
    int selectedBrand = 0;
    std::vector<std::string> privacyPolicyLink;  // empty: the configured privacy-policy links
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::Image> bg, okButton, privacyButton;
    std::string group1Dialog, group1okButton, group1privacyButton;  // pictures of the dialog

    static void describe(engine::Describe<InitScriptForInitScene>& d);
    void start() override;

    void Yes();
    void No();
    void openPrivacyPolicy();
    void ShowConsentDialog();
    void ToNextScene();

    static bool showConsent();      // the stored "showConsent" is 0
    static bool getuserconsent();   // the stored "setConsent" is not 0
    static bool consentAccepted();  // the stored answer is a whole "accepted"

  private:
    void answer(int consent);
    static void storeAnswer(int consent);
    void setDialog(bool shown);
};
