/*
 * Runs the menu as a hub: a button opens a dialogue over it, or hands over to another screen by
 * showing that screen and deactivating the menu's own object. The tutorial leaves through a scene
 * load instead, with the level passed in GameConstants. Coming back re-enables the object, and
 * onEnable then restores the banner, camera and city. The back key has its own path through
 * update, a latch and a timed reset.
 */
#include "game/frontend/MainMenuHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "engine/services/DeviceBridge.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/flow/Utils.h"
#include "game/state/GameConstants.h"

namespace {
void show(const MainMenuHandler::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
}  // namespace

void MainMenuHandler::describe(engine::Describe<MainMenuHandler>& d) {
    d.field("cameraobj", &MainMenuHandler::cameraobj)
        .field("ExitPanel", &MainMenuHandler::ExitPanel)
        .field("aboutUsDialogue", &MainMenuHandler::aboutUsDialogue)
        .field("settingsDialogue", &MainMenuHandler::settingsDialogue)
        .field("levelSelection", &MainMenuHandler::levelSelection)
        .field("levelSelectionCam", &MainMenuHandler::levelSelectionCam)
        .field("robotSelection", &MainMenuHandler::robotSelection)
        .field("city", &MainMenuHandler::city);
    d.op("PlayButtonClicked", &MainMenuHandler::PlayButtonClicked)
        .op("RobotsButtonClicked", &MainMenuHandler::RobotsButtonClicked)
        .op("TutorialClicked", &MainMenuHandler::TutorialClicked)
        .op("AboutUsClicked", &MainMenuHandler::AboutUsClicked)
        .op("AboutUsClosed", &MainMenuHandler::AboutUsClosed)
        .op("SettingsClicked", &MainMenuHandler::SettingsClicked)
        .op("RateButtonClicked", &MainMenuHandler::RateButtonClicked)
        .op("ExitButtonClick", &MainMenuHandler::ExitButtonClick)
        .op("onYesBtn", &MainMenuHandler::onYesBtn)
        .op("onNoBtn", &MainMenuHandler::onNoBtn);
}

void MainMenuHandler::start() {
    auto& store = engine::Store::get();
    // Counts menu starts from a default of 1, so the first start stores 2.
    store.setInt("RateIt", store.getInt("RateIt", 1) + 1);
    if (SoundManager::instance) SoundManager::instance->SetMainMenuMusic(true);
}

void MainMenuHandler::onEnable() {
    engine::AdService::get().showBanner(0);
    show(cameraobj, true);
    show(city, true);
}

void MainMenuHandler::update() {
    // The latch is set on the first frame the key is seen, since getKey is polled every frame and
    // would otherwise open the dialog repeatedly. EnableExitAd releases it a second later, so a
    // key still held triggers again.
    if (!engine::Input::getKey(engine::Input::kKeyEscape) || once) return;
    once = true;
    Utils::showExitAd();
    invoke(&MainMenuHandler::EnableExitAd, 1.0);
}

// Menu music stops here and selection music starts; LevelCardClicked turns the latter off again.
// The menu deactivates itself last, after the level selection and its camera are on.
void MainMenuHandler::PlayButtonClicked() {
    engine::AdService::get().showInterstitial(0);
    click();
    if (auto* s = SoundManager::instance) {
        s->SetMainMenuMusic(false);
        s->SetSelectionScreenMusic(true);
    }
    show(levelSelection, true);
    show(levelSelectionCam, true);
    engine::log("PlayButtonClicked()");
    gameObject().setActive(false);
}

// Unlike play, this starts no other music and shows no advert.
void MainMenuHandler::RobotsButtonClicked() {
    click();
    if (SoundManager::instance) SoundManager::instance->SetMainMenuMusic(false);
    show(robotSelection, true);
    gameObject().setActive(false);
}

void MainMenuHandler::TutorialClicked() {
    click();
    if (SoundManager::instance) SoundManager::instance->SetMainMenuMusic(false);
    // Level 0 is the tutorial. The level cards refuse numbers below 1, so it is started from here
    // and not from a card.
    GameConstants::currentLevel = 0;
    GameConstants::PlayLevel = true;
    engine::SceneManager::load("GamePlay");
}

void MainMenuHandler::AboutUsClicked() {
    click();
    show(aboutUsDialogue, true);
}

void MainMenuHandler::AboutUsClosed() {
    click();
    show(aboutUsDialogue, false);
}

void MainMenuHandler::SettingsClicked() {
    click();
    show(settingsDialogue, true);
}

void MainMenuHandler::RateButtonClicked() {
    click();
    // The same mark is set by the rating prompt's rate and never buttons.
    engine::Store::get().setInt("RateUs", 1);
    Utils::openRateApp();
}

void MainMenuHandler::ExitButtonClick() {
    // The advert is requested before the panel opens; quitting still needs the yes button, and no
    // merely hides the panel.
    engine::AdService::get().showInterstitial(1);
    show(ExitPanel, true);
}

void MainMenuHandler::onYesBtn() {
    engine::DeviceBridge::get().quit();
}
void MainMenuHandler::onNoBtn() {
    show(ExitPanel, false);
}
