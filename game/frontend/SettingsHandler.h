#pragma once
// The settings dialog: music and effects volumes (through the sound manager), the rate button,
// and the player's other settings: render scale, shadows, frame-rate cap, look sensitivity and
// invert, left-handed layout and the advert consent. Each change is stored at once.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class SettingsHandler : public engine::Behaviour {
  public:
    engine::Ref<engine::Slider> musicSlider, soundSlider, renderScaleSlider, lookSensitivitySlider;
    engine::Ref<engine::Text> shadowsText, frameCapText, lookInvertText, leftHandedText, consentText;

    static void describe(engine::Describe<SettingsHandler>& d);
    void start() override;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void RateUsClicked();
    void BackButtonClicked();

    void RenderScaleChanged();
    void LookSensitivityChanged();
    void ShadowsClicked();
    void FrameCapClicked();
    void LookInvertClicked();
    void LeftHandedClicked();
    void ConsentClicked();

  private:
    void refreshLabels();
};
