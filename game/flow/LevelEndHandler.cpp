/*
 * Pays for and records a finished level, and turns the dialog buttons into flags that outlive the
 * scene. The completion functions work on the stored progress, the buttons on GameConstants. Next
 * and home load the scene themselves, whereas restart raises an event and leaves the reload to its
 * listener. Each button puts the time scale back to 1, because completion runs in slow motion.
 */
#include "game/flow/LevelEndHandler.h"

#include <climits>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"

void LevelEndHandler::describe(engine::Describe<LevelEndHandler>& d) {
    d.op("NextClicked", &LevelEndHandler::NextClicked)
        .op("HomeClicked", &LevelEndHandler::HomeClicked)
        .op("RestartClicked", &LevelEndHandler::RestartClicked);
}

namespace {
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

// The test subtracts from INT_MAX because adding first could itself overflow. At 50 coins a level,
// 120 becomes 170, while 2147483600 is above 2147483597 and becomes 2147483647.
int payCoins() {
    auto& store = engine::Store::get();
    int coins = store.getInt(MyPlayerPrefs::coins, 0);
    // A balance at the top of the range stays there rather than wrapping negative.
    int paid =
        coins > INT_MAX - LevelEndHandler::kCoinsPerLevel ? INT_MAX : coins + LevelEndHandler::kCoinsPerLevel;
    store.setInt(MyPlayerPrefs::coins, paid);
    return paid;
}
}  // namespace

int LevelEndHandler::completeLevel(int levelNumber) {
    auto& store = engine::Store::get();
    int k = store.getInt(MyPlayerPrefs::LevelsUnlocked, 0);
    engine::log("level comp :" + std::to_string(k));
    // Only the newest open level unlocks another: with 5 stored, finishing 5 stores 6 and
    // replaying 3 changes nothing. The coins are paid either way.
    if (k == levelNumber && k < GameConstants::TotalLevels) {
        store.setInt(MyPlayerPrefs::LevelsUnlocked, k + 1);
        engine::log("level comp and plus 1 :" + std::to_string(k + 1));
    }
    int coins = payCoins();
    // The event takes its number from currentLevel, not from the argument, so it must be logged
    // before NextClicked moves that on.
    engine::AnalyticsService::get().designEvent(
        AnalyticsStrings::progression(GameConstants::currentLevel, AnalyticsStrings::Progression::Completed));
    return coins;
}

int LevelEndHandler::completeTutorial(int levelNumber) {
    auto& store = engine::Store::get();
    if (store.getInt(MyPlayerPrefs::LevelsUnlocked, 0) == levelNumber)
        store.setInt(MyPlayerPrefs::LevelsUnlocked, levelNumber + 1);
    return payCoins();
}

void LevelEndHandler::NextClicked() {
    engine::AdService::get().showInterstitial(kNextPlacement);
    click();
    engine::Time::setTimeScale(1);
    if (GameConstants::isWatchVideoLevel) {
        // A rewarded video bought one play of one locked card; going on would open the next locked
        // card for nothing, so such a level returns to the main menu.
        GameConstants::isWatchVideoLevel = false;
        GameConstants::takeToMm = true;
        GameConstants::PlayLevel = false;
        GameConstants::TakeToSs = false;
    } else {
        // At TotalLevels the number stays, so Next plays that level again.
        if (GameConstants::currentLevel != GameConstants::TotalLevels) GameConstants::currentLevel += 1;
        GameConstants::PlayLevel = true;
        GameConstants::TakeToSs = false;
        GameConstants::takeToMm = false;
    }
    engine::SceneManager::loadAsync("GamePlay");
}

void LevelEndHandler::HomeClicked() {
    engine::Time::setTimeScale(1);
    click();
    // Ends a bought play here too; left set, the flag would send a later level's Next to the main
    // menu.
    GameConstants::isWatchVideoLevel = false;
    engine::SceneManager::load("GamePlay");
}

void LevelEndHandler::RestartClicked() {
    engine::AdService::get().showInterstitial(kRestartPlacement);
    engine::AnalyticsService::get().designEvent(
        AnalyticsStrings::progression(GameConstants::currentLevel, AnalyticsStrings::Progression::Restarted));
    // isWatchVideoLevel is left alone, so a restarted bought level still ends in the main menu.
    GameConstants::PlayLevel = true;
    engine::Time::setTimeScale(1);
    click();
    // Raised last, since the reload it leads to needs the flag and the time scale already set.
    OnRestartPressed.raise();
}
