/*
 * Turns stored progress into lock overlays and starts levels by one of two routes. A press on an
 * unlocked card sets the shared GameConstants and loads the scene at once. A video offer only
 * remembers the level number, and the load waits until the completed-video event arrives and the
 * offer is claimed. The subscription is held between onEnable and onDisable, while the remembered
 * level and the pending offer outlast a disable.
 */
#include "game/frontend/LevelSelectionScript.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdService.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/flow/Utils.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"

namespace {
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
void show(const LevelSelectionScript::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
}  // namespace

void LevelSelectionScript::describe(engine::Describe<LevelSelectionScript>& d) {
    d.field("levelCards", &LevelSelectionScript::levelCards)
        .field("simpleLevels", &LevelSelectionScript::simpleLevels)
        .field("contractLevels", &LevelSelectionScript::contractLevels)
        .field("tickImage", &LevelSelectionScript::tickImage);
    d.op("LevelCardClicked", &LevelSelectionScript::LevelCardClicked)
        .op("watchVideoToPlay", &LevelSelectionScript::watchVideoToPlay)
        .op("ContractsButtonDown", &LevelSelectionScript::ContractsButtonDown)
        .op("ContractsButtonUp", &LevelSelectionScript::ContractsButtonUp)
        .op("BackToSimpleLevelsPressed", &LevelSelectionScript::BackToSimpleLevelsPressed)
        .op("LockClicked", &LevelSelectionScript::LockClicked)
        .op("backButtonPressed", &LevelSelectionScript::backButtonPressed)
        .op("ReturnToMainMenu", &LevelSelectionScript::ReturnToMainMenu);
}

void LevelSelectionScript::start() {
    // The flag is static and so outlives this object; each new screen clears what an earlier level
    // start left set.
    startGameLoading = false;
    unlockLevels();
}

void LevelSelectionScript::onEnable() {
    subs_.add(engine::AdService::RewardedVideoCompleted, this, &LevelSelectionScript::startWatchVideoLevel);
    // A level started by video leaves this flag set. The next enable with the story page active
    // hides that page and clears the flag, so it acts once.
    if (GameConstants::isWatchVideoLevel && simpleLevels.get() && simpleLevels->activeSelf()) {
        show(simpleLevels, false);
        GameConstants::isWatchVideoLevel = false;
    }
}

void LevelSelectionScript::onDisable() {
    subs_.clear();
}

int LevelSelectionScript::unlockedIndex() {
    // A damaged store may hold a negative index; the first level is always playable.
    return std::max(0, engine::Store::get().getInt(MyPlayerPrefs::LevelsUnlocked, 0));
}

bool LevelSelectionScript::isLocked(int levelNumber) const {
    // Level numbers start at 1 and the stored index at 0: with 2 stored, level 3 is open (2 > 2 is
    // false) and level 4 is locked.
    return levelNumber - 1 > unlockedIndex();
}

// Runs from start only, so the overlays show the progress read then, whereas isLocked reads the
// store again at each press.
void LevelSelectionScript::unlockLevels() {
    int unlocked = unlockedIndex();
    for (size_t i = 0; i < levelCards.size(); ++i) {
        auto* card = levelCards[i].get();
        // An empty entry is skipped but keeps its place, because the position in the list gives
        // the level.
        if (!card) continue;
        bool locked = static_cast<int>(i) > unlocked;
        const auto& overlays = card->children();
        // The first two children of a card are its lock overlays; the size check allows for cards
        // with fewer children.
        for (size_t k = 0; k < 2 && k < overlays.size(); ++k) overlays[k]->setActive(locked);
    }
}

void LevelSelectionScript::LevelCardClicked(int levelNumber) {
    // The lock overlay covers a locked card, but a press can still reach it (a gamepad, a
    // script): a locked level is played only through its video offer.
    if (levelNumber < 1 || isLocked(levelNumber)) {
        engine::log("level selection: level " + std::to_string(levelNumber) + " is locked; not started");
        return;
    }
    startGameLoading = true;
    levelNo = levelNumber;
    click();
    if (SoundManager::instance) SoundManager::instance->SetSelectionScreenMusic(false);
    // The level and the play flag are set before the load, so they are in place when the scene
    // starts.
    GameConstants::currentLevel = levelNumber;
    engine::AdService::get().showInterstitial(kCardPlacement);
    GameConstants::PlayLevel = true;
    Utils::logScreen(AnalyticsStrings::progression(levelNumber, AnalyticsStrings::Progression::Started));
    engine::SceneManager::load("GamePlay");
}

void LevelSelectionScript::watchVideoToPlay(int value) {
    click();
    levelNo = value;
    video_.request();
}

void LevelSelectionScript::startWatchVideoLevel(int placement) {
    // Every completed video arrives here. The level check comes first, so a missing choice does
    // not use up the pending claim.
    if (levelNo < 1 || !video_.claim(placement)) return;
    startGameLoading = true;
    GameConstants::currentLevel = levelNo;
    GameConstants::PlayLevel = true;
    gameObject().setActive(false);
    GameConstants::isWatchVideoLevel = true;
    engine::SceneManager::load("GamePlay");
}

void LevelSelectionScript::ContractsButtonDown() {
    // The tick shows only while the button is held; the page changes on release.
    show(tickImage, true);
}

void LevelSelectionScript::ContractsButtonUp() {
    click();
    show(simpleLevels, false);
    show(contractLevels, true);
    show(tickImage, false);
}

void LevelSelectionScript::BackToSimpleLevelsPressed() {
    click();
    show(simpleLevels, true);
    show(contractLevels, false);
}

void LevelSelectionScript::LockClicked() {
    click();
}
void LevelSelectionScript::backButtonPressed() {
    click();
}

void LevelSelectionScript::ReturnToMainMenu() {
    // Starting a level loads this same scene; here takeToMm is set instead of PlayLevel.
    GameConstants::takeToMm = true;
    engine::SceneManager::load("GamePlay");
}
