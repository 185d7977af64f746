/*
 * Links the settings dialog's sliders and buttons to PlayerSettings and the sound manager. At
 * start() the current values are copied into the controls; from then on a slider handler passes
 * its slider's value on, while a toggle handler reads the setting, writes the changed value and
 * calls refreshLabels(). No setting is kept in this class, so the labels show what PlayerSettings
 * holds after the write.
 */
#include "game/frontend/SettingsHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/flow/Utils.h"
#include "game/frontend/PlayerSettings.h"

namespace {
// Without a sound manager the button still works, only silently.
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
// Filling a slider must not count as a change by the player, or start() would write each value
// straight back through the slider's own handler.
void setSlider(engine::Ref<engine::Slider>& s, float v) {
    if (auto* slider = s.get()) slider->setValueWithoutNotify(v);
}
void setText(engine::Ref<engine::Text>& t, const std::string& text) {
    if (auto* label = t.get()) label->setText(text);
}
const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}
}  // namespace

void SettingsHandler::describe(engine::Describe<SettingsHandler>& d) {
    d.field("musicSlider", &SettingsHandler::musicSlider)
        .field("soundSlider", &SettingsHandler::soundSlider)
        .field("renderScaleSlider", &SettingsHandler::renderScaleSlider)
        .field("lookSensitivitySlider", &SettingsHandler::lookSensitivitySlider)
        .field("shadowsText", &SettingsHandler::shadowsText)
        .field("frameCapText", &SettingsHandler::frameCapText)
        .field("lookInvertText", &SettingsHandler::lookInvertText)
        .field("leftHandedText", &SettingsHandler::leftHandedText)
        .field("consentText", &SettingsHandler::consentText);
    d.op("MusicSliderValueChanged", &SettingsHandler::MusicSliderValueChanged)
        .op("SoundSliderValueChanged", &SettingsHandler::SoundSliderValueChanged)
        .op("RateUsClicked", &SettingsHandler::RateUsClicked)
        .op("BackButtonClicked", &SettingsHandler::BackButtonClicked)
        .op("RenderScaleChanged", &SettingsHandler::RenderScaleChanged)
        .op("LookSensitivityChanged", &SettingsHandler::LookSensitivityChanged)
        .op("ShadowsClicked", &SettingsHandler::ShadowsClicked)
        .op("FrameCapClicked", &SettingsHandler::FrameCapClicked)
        .op("LookInvertClicked", &SettingsHandler::LookInvertClicked)
        .op("LeftHandedClicked", &SettingsHandler::LeftHandedClicked)
        .op("ConsentClicked", &SettingsHandler::ConsentClicked);
}

void SettingsHandler::start() {
    // With no sound manager the two volume sliders keep the values they already have; the other
    // controls are filled all the same.
    if (auto* s = SoundManager::instance) {
        setSlider(musicSlider, s->musicValue);
        setSlider(soundSlider, s->soundValue);
    }
    setSlider(renderScaleSlider, PlayerSettings::renderScale());
    setSlider(lookSensitivitySlider, PlayerSettings::lookSensitivity());
    refreshLabels();
}

// Rewrites all five labels whichever setting changed, so a handler need not know which label is
// its own. A label that is not set is skipped.
void SettingsHandler::refreshLabels() {
    // The prefix is made a std::string first because two C strings cannot be joined with +.
    setText(shadowsText, std::string("Shadows: ") + onOff(PlayerSettings::shadows()));
    int cap = PlayerSettings::frameCap();
    // A cap of 0 means no limit and reads "Frame cap: none"; 30 reads "Frame cap: 30".
    setText(frameCapText, "Frame cap: " + (cap == 0 ? std::string("none") : std::to_string(cap)));
    setText(lookInvertText, std::string("Invert look: ") + onOff(PlayerSettings::lookInvert()));
    setText(leftHandedText, std::string("Left-handed: ") + onOff(PlayerSettings::leftHanded()));
    setText(consentText, std::string("Personal adverts: ") + (PlayerSettings::adConsent() ? "YES" : "NO"));
}

void SettingsHandler::MusicSliderValueChanged() {
    if (auto* s = musicSlider.get(); s && SoundManager::instance)
        SoundManager::instance->musicValueChanged(s->value);
}
void SettingsHandler::SoundSliderValueChanged() {
    if (auto* s = soundSlider.get(); s && SoundManager::instance)
        SoundManager::instance->soundValueChanged(s->value);
}

void SettingsHandler::RateUsClicked() {
    click();
    // The flag is stored before the rating page is opened, so it records the press, not whether
    // the player went on to rate.
    engine::Store::get().setInt("RateUs", 1);
    Utils::openRateApp();
}

void SettingsHandler::BackButtonClicked() {
    click();
    // Nothing is saved on leaving, because each handler has already passed its change on.
    engine::SceneManager::load("GamePlay");
}

void SettingsHandler::RenderScaleChanged() {
    // No label shows the render scale or the look sensitivity, so their handlers skip
    // refreshLabels().
    if (auto* s = renderScaleSlider.get()) PlayerSettings::setRenderScale(s->value);
}
void SettingsHandler::LookSensitivityChanged() {
    if (auto* s = lookSensitivitySlider.get()) PlayerSettings::setLookSensitivity(s->value);
}

void SettingsHandler::ShadowsClicked() {
    click();
    PlayerSettings::setShadows(!PlayerSettings::shadows());
    refreshLabels();
}

void SettingsHandler::FrameCapClicked() {
    click();
    int cap = PlayerSettings::frameCap();
    // Steps through 0, 30, 60 and back to 0. Any other stored value, such as 45, also goes to 0
    // and joins the cycle there.
    PlayerSettings::setFrameCap(cap == 0 ? 30 : cap == 30 ? 60 : 0);
    refreshLabels();
}

void SettingsHandler::LookInvertClicked() {
    click();
    PlayerSettings::setLookInvert(!PlayerSettings::lookInvert());
    refreshLabels();
}

void SettingsHandler::LeftHandedClicked() {
    click();
    PlayerSettings::setLeftHanded(!PlayerSettings::leftHanded());
    refreshLabels();
}

void SettingsHandler::ConsentClicked() {
    click();
    PlayerSettings::setAdConsent(!PlayerSettings::adConsent());
    refreshLabels();
}
