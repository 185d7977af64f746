/*
 * Picks one of three screens when the scene wakes, from flags in GameConstants that outlive the
 * scene. Each branch clears flags it has used, so a redirect does not repeat on the next load, and
 * then switches on the objects of its screen. Apart from that choice, it listens for the daily
 * award while enabled and opens the dialog, whose own handler pays the coins.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/AdService.h"
#include "engine/store/Store.h"
#include "game/flow/DataMaster.h"
#include "game/flow/SoundManager.h"
#include "game/state/GameConstants.h"

void GameManager::describe(engine::Describe<GameManager>& d) {
    d.field("vantor1", &GameManager::vantor1)
        .field("vantor2", &GameManager::vantor2)
        .field("vantor3", &GameManager::vantor3)
        .field("myVantor", &GameManager::myVantor)
        .field("mainMenu", &GameManager::mainMenu)
        .field("ssDetails", &GameManager::ssDetails)
        .field("levelHandler", &GameManager::levelHandler)
        .field("gpManager", &GameManager::gpManager)
        .field("gpUiManager", &GameManager::gpUiManager)
        .field("Environment", &GameManager::Environment)
        .field("character", &GameManager::character)
        .field("npcManager", &GameManager::npcManager)
        .field("mainCam", &GameManager::mainCam)
        .field("dailyAwardDialogue", &GameManager::dailyAwardDialogue);
    d.op("SetLevelSelection", &GameManager::SetLevelSelection)
        .op("SetMm", &GameManager::SetMm)
        .op("SetGame", &GameManager::SetGame)
        .op("ShowBackToHomeAd", &GameManager::ShowBackToHomeAd)
        .op("OnClaimReward", &GameManager::OnClaimReward);
}

namespace {
void activate(const GameManager::Object& o) {
    if (auto* g = o.get()) g->setActive(true);
}
std::string yesNo(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void GameManager::onEnable() {
    subs_.add(DataMaster::OnClaimReward, this, &GameManager::OnClaimReward);
}
void GameManager::onDisable() {
    subs_.clear();
}

void GameManager::awake() {
    engine::log("PlayLevel: " + yesNo(GameConstants::PlayLevel));
    engine::log("takeToMm: " + yesNo(GameConstants::takeToMm));
    engine::log("TakeToSs: " + yesNo(GameConstants::TakeToSs));
    // The time scale belongs to the engine, not the scene, so slow motion left from a finished
    // level would otherwise carry over into this load.
    engine::Time::setTimeScale(1);
    // TakeToSs wins over the other two flags, and takeToMm wins over PlayLevel. With PlayLevel and
    // takeToMm both true the menu opens; with all three false it opens as well.
    if (GameConstants::TakeToSs)
        SetLevelSelection();
    else if (!GameConstants::PlayLevel || GameConstants::takeToMm)
        SetMm();
    else
        SetGame();
}

void GameManager::SetLevelSelection() {
    GameConstants::PlayLevel = false;
    if (SoundManager::instance) SoundManager::instance->SetSelectionScreenMusic(true);
    GameConstants::TakeToSs = false;
    GameConstants::takeToMm = false;
    for (auto& o : ssDetails) activate(o);
}

void GameManager::SetMm() {
    // The first menu of a run shows no ad and only sets the flag; later visits find it set and ask
    // for the interstitial.
    if (GameConstants::gameJustStarted)
        ShowBackToHomeAd();
    else
        GameConstants::gameJustStarted = true;
    GameConstants::takeToMm = false;
    activate(mainMenu);
}

void GameManager::ShowBackToHomeAd() {
    engine::AdService::get().showInterstitial(kBackToHomePlacement);
}

// Stored 1 gives vantor2 and 2 gives vantor3; any other number, negative ones included, falls back
// to vantor1.
const std::vector<std::string>& GameManager::skinFor(int stored) const {
    if (stored == 2) return vantor3;
    if (stored == 1) return vantor2;
    return vantor1;
}

void GameManager::SetGame() {
    engine::log("Game is setted for played .........................level is=" +
                std::to_string(GameConstants::currentLevel));
    int stored = engine::Store::get().getInt("vantortexture", 0);
    if (auto* robot = myVantor.get()) {
        if (auto* mesh = robot->getComponentInChildren<engine::MeshRenderer>(true))
            mesh->setMaterialNames(skinFor(stored));
        else
            engine::log("GameManager: " + robot->path() + " has no mesh to dress");
    }
    // With the flag cleared, the next load opens the main menu unless something asks for a level
    // again.
    GameConstants::PlayLevel = false;
    // SwitchPlayers sets this flag during play, and it would survive into the new level, which
    // starts with the robot.
    GameConstants::isFps = false;
    // The menus' banner would cover the HUD's controls.
    engine::AdService::get().hideBanner();
    for (auto* o : {&Environment, &levelHandler, &mainCam, &npcManager, &gpUiManager, &gpManager, &character})
        activate(*o);
}

void GameManager::OnClaimReward() {
    if (auto* d = dailyAwardDialogue.get()) d->setActive(true);
}
