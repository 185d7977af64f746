#pragma once
// The main menu: play (to the level selection), robots (to the robot shop), about, settings and
// exit with its confirmation panel; the back key shows the device's exit dialog and an advert at
// most once a second while held.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class MainMenuHandler : public engine::Behaviour {
  public:
    using Object = engine::Ref<engine::GameObject>;
    Object cameraobj, ExitPanel, aboutUsDialogue, settingsDialogue, levelSelection, levelSelectionCam;
    Object robotSelection;  // the robot shop, opened by the robots button
    Object city;            // lives behind the menu

    static void describe(engine::Describe<MainMenuHandler>& d);
    void start() override;
    void onEnable() override;
    void update() override;

    void PlayButtonClicked();
    void RobotsButtonClicked();
    void TutorialClicked();
    void AboutUsClicked();
    void AboutUsClosed();
    void SettingsClicked();
    void RateButtonClicked();
    void ExitButtonClick();
    void onYesBtn();
    void onNoBtn();

  private:
    void EnableExitAd() { once = false; }
    bool once = false;
};
