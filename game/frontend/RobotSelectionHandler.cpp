/*
 * Runs the robot shop around currentRobot: each move hides all robots, shows the details of the
 * current one, sets its lock and select button, then fixes the arrows. Ownership lives in the
 * store and is read afresh, so a purchase shows up as soon as the same methods run again. Coins
 * change through a confirmed purchase or a claimed video, and the total on screen is reread after
 * both. The event subscription and any pending video offer end when the shop is disabled.
 */
#include "game/frontend/RobotSelectionHandler.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdService.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/state/Coins.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"

namespace {
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
void show(const RobotSelectionHandler::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
// An index outside the list gives the fallback, so lists of unequal length are tolerated: a
// missing bar value reads 0, a missing name is empty, and a missing object is an empty reference
// that show ignores.
template <class T>
T at(const std::vector<T>& list, int i, T fallback) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : fallback;
}
std::string robotKey(int robot) {
    // Keys count from 1 and robots from 0: robot 1 is stored under "robot2".
    return "robot" + std::to_string(robot + 1);
}
}  // namespace

void RobotSelectionHandler::describe(engine::Describe<RobotSelectionHandler>& d) {
    using R = RobotSelectionHandler;
    d.field("robotSprites", &R::robotSprites)
        .field("locks", &R::locks)
        .field("robotDetails", &R::robotDetails);
    d.field("stamina", &R::stamina)
        .field("health", &R::health)
        .field("energy", &R::energy)
        .field("power", &R::power);
    d.field("staminaDetails", &R::staminaDetails)
        .field("healthDetails", &R::healthDetails)
        .field("energyDetails", &R::energyDetails)
        .field("powerDetails", &R::powerDetails)
        .field("costDetails", &R::costDetails);
    d.field("cost", &R::cost).field("totalCoinsText", &R::totalCoinsText);
    d.field("selectButton", &R::selectButton)
        .field("selectedImage", &R::selectedImage)
        .field("buyButton", &R::buyButton)
        .field("watchVideoButton", &R::watchVideoButton)
        .field("rightArrow", &R::rightArrow)
        .field("leftArrow", &R::leftArrow);
    d.field("confirmationDialogue", &R::confirmationDialogue)
        .field("purchaseSuccessfulDialogue", &R::purchaseSuccessfulDialogue)
        .field("notEnoughCoinsDialogue", &R::notEnoughCoinsDialogue)
        .field("simpleLevelsFromRobotSelection", &R::simpleLevelsFromRobotSelection)
        .field("robotNames", &R::robotNames)
        .field("robotName", &R::robotName);
    d.op("ArrowClicked", &R::ArrowClicked)
        .op("BuyClicked", &R::BuyClicked)
        .op("YesClicked", &R::YesClicked)
        .op("NoClicked", &R::NoClicked)
        .op("OkButtonClicked", &R::OkButtonClicked)
        .op("SelectClicked", &R::SelectClicked)
        .op("watchVideoToGetCoins", &R::watchVideoToGetCoins)
        .op("CloseClicked", &R::CloseClicked)
        .op("ReturnToMainMenu", &R::ReturnToMainMenu);
}

bool RobotSelectionHandler::owned(int robot) {
    // Robot 0 is owned from the start and needs no stored key.
    return robot == 0 || engine::Store::get().getInt(robotKey(robot), 0) == 1;
}

void RobotSelectionHandler::onEnable() {
    subs_.add(engine::AdService::RewardedVideoCompleted, this, &RobotSelectionHandler::AddCoinsForWatchVideo);
    // The shop reopens at robot 0, whichever one was viewed or selected before.
    currentRobot = 0;
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(0);
    SwitchButtons(0);
    ManageArrowButtons();
    // The opening advert belongs to the first enable only; later ones skip this block.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        engine::AdService::get().showInterstitial(kOpenedPlacement);
        show(robotDetails, false);
        show(watchVideoButton, false);
    }
}

void RobotSelectionHandler::onDisable() {
    subs_.clear();
    // A video still pending when the shop closes can no longer be claimed, so it pays nothing even
    // if the shop is open again when it completes.
    video_.forget();
}

void RobotSelectionHandler::SetTotalCoins() {
    totalCoins = Coins::read();
    if (auto* t = totalCoinsText.get()) t->setText(std::to_string(totalCoins));
}

void RobotSelectionHandler::HideAllRobots() {
    for (auto& r : robotSprites) show(r, false);
}

// Reveals one robot without hiding the others, so HideAllRobots must run first when the current
// robot changes.
void RobotSelectionHandler::ShowDetailsofGun(int i) {
    show(at(robotSprites, i, Object{}), true);
    auto bar = [i](engine::Ref<engine::Image>& image, const std::vector<float>& values) {
        if (auto* img = image.get()) img->setFillAmount(at(values, i, 0.0f));
    };
    bar(stamina, staminaDetails);
    bar(health, healthDetails);
    bar(energy, energyDetails);
    bar(power, powerDetails);
    if (auto* c = cost.get()) c->setText(std::to_string(at(costDetails, i, 0)));
    if (auto* n = robotName.get()) n->setText(at(robotNames, i, std::string()));
    // This reads the key directly, without the exception owned() makes for robot 0. The block
    // below therefore hides its buy button, and ManageArrowButtons later hides its details panel.
    bool isOwned = engine::Store::get().getInt(robotKey(i), 0) == 1;
    show(robotDetails, !isOwned);
    show(buyButton, !isOwned);
    if (i == 0) {
        show(buyButton, false);
        show(watchVideoButton, false);
    }
    bool both = owned(1) && owned(2);
    // The video offer appears just for robots 1 and 2, and only while the one in view is not
    // owned.
    show(watchVideoButton, !both && ((i == 1 && !owned(1)) || (i == 2 && !owned(2))));
}

void RobotSelectionHandler::SwitchButtons(int i) {
    if (i == 0 || owned(i)) {
        show(selectButton, true);
        show(selectedImage, true);
        ShowDetailsofGun(i);
        // Robot 0 has no lock, so entry i - 1 belongs to robot i: robot 2 uses locks[1].
        if (i > 0) show(at(locks, i - 1, Object{}), false);
    } else {
        // Index 0 always takes the branch above, so i - 1 is not negative here for a valid robot.
        // Details are not refreshed on this branch; callers run ShowDetailsofGun themselves.
        show(at(locks, i - 1, Object{}), true);
        show(selectButton, false);
        show(selectedImage, false);
    }
}

// Arrows follow the position: robot 0 has only the right one, robot 1 both, robot 2 only the left.
// It has to run after ShowDetailsofGun, because its last line has the final say on the details
// panel.
void RobotSelectionHandler::ManageArrowButtons() {
    show(rightArrow, false);
    show(leftArrow, false);
    if (currentRobot == 0 || currentRobot == 1) show(rightArrow, true);
    if (currentRobot == 1 || currentRobot == 2) show(leftArrow, true);
    show(robotDetails, (currentRobot == 1 && !owned(1)) || (currentRobot == 2 && !owned(2)));
}

void RobotSelectionHandler::ArrowClicked(bool isLeft) {
    click();
    // SwitchButtons touches only the lock of the robot it is given, so the lock of the robot being
    // left must be hidden here.
    for (auto& l : locks) show(l, false);
    // The arrows are hidden at the ends, but a press can still arrive (a script, a gamepad).
    currentRobot = std::clamp(currentRobot + (isLeft ? -1 : 1), 0, kRobots - 1);
    HideAllRobots();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

void RobotSelectionHandler::BuyClicked() {
    click();
    show(confirmationDialogue, true);
}

void RobotSelectionHandler::NoClicked() {
    click();
    show(confirmationDialogue, false);
}

void RobotSelectionHandler::YesClicked() {
    click();
    show(confirmationDialogue, false);
    auto& store = engine::Store::get();
    int price = at(costDetails, currentRobot, 0);
    int coins = Coins::read();
    if (owned(currentRobot) && currentRobot != 0) return;  // a second press never pays twice
    // A balance equal to the price is enough: 500 coins buy a robot costing 500 and leave 0. With
    // less, nothing is stored or deducted.
    if (coins < price) {
        show(notEnoughCoinsDialogue, true);
        return;
    }
    // Ownership is stored before the display calls, since SwitchButtons and ShowDetailsofGun read
    // it back to remove the lock, the buy button and the video offer.
    store.setInt(robotKey(currentRobot), 1);
    Coins::add(-price);
    SetTotalCoins();
    SwitchButtons(currentRobot);
    ShowDetailsofGun(currentRobot);
    show(purchaseSuccessfulDialogue, true);
}

void RobotSelectionHandler::OkButtonClicked(bool isNotEnoughCoinsDialogue) {
    click();
    show(isNotEnoughCoinsDialogue ? notEnoughCoinsDialogue : purchaseSuccessfulDialogue, false);
}

void RobotSelectionHandler::SelectClicked() {
    engine::AdService::get().showInterstitial(kSelectedPlacement);
    // The select button is hidden for a robot that is not owned, but a press may still arrive;
    // this keeps such a robot from being stored as the choice.
    if (!owned(currentRobot)) {
        engine::log("robot selection: robot " + std::to_string(currentRobot) + " is not owned; not selected");
        return;
    }
    engine::Store::get().setInt("vantortexture", currentRobot);
    if (auto* levels = simpleLevelsFromRobotSelection.get(); levels && !levels->activeSelf())
        levels->setActive(true);
}

void RobotSelectionHandler::watchVideoToGetCoins(bool comingFromDialogBox) {
    click();
    // Remembered before the request because AddCoinsForWatchVideo reads it when the video
    // completes, to decide whether to close the not-enough-coins dialogue.
    GameConstants::comingFromDialogBox = comingFromDialogBox;
    video_.request();
}

void RobotSelectionHandler::AddCoinsForWatchVideo(int placement) {
    // Videos completed for other screens arrive here too; a failed claim leaves the coins
    // untouched.
    if (!video_.claim(placement)) return;
    Coins::add(kCoinsPerVideo);
    SetTotalCoins();
    if (GameConstants::comingFromDialogBox) show(notEnoughCoinsDialogue, false);
}

void RobotSelectionHandler::CloseClicked() {
    click();
    gameObject().setActive(false);
}

void RobotSelectionHandler::ReturnToMainMenu() {
    GameConstants::takeToMm = true;
    engine::SceneManager::load("GamePlay");
}
