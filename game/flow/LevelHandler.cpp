/*
 * Copies the current level's record into its own fields and hands the values out as events.
 * Enabling starts two routines side by side: one announces the type, the pick-up point and the
 * enemy count, the other shows the level's content and sends the start position last. Both rely on
 * the copied fields, so neither starts without a record.
 */
#include "game/flow/LevelHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/store/Store.h"
#include "game/flow/LevelModel.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"

void LevelHandler::describe(engine::Describe<LevelHandler>& d) {
    d.field("skipButton", &LevelHandler::skipButton)
        .field("levelModel", &LevelHandler::levelModel)
        .field("currentLevel", &LevelHandler::currentLevel)
        .field("isShootingLevel", &LevelHandler::isShootingLevel)
        .field("isRescueLevel", &LevelHandler::isRescueLevel)
        .field("isDualLevel", &LevelHandler::isDualLevel)
        .field("objectiveText", &LevelHandler::objectiveText)
        .field("startPosition", &LevelHandler::startPosition)
        .field("pickUpPosition", &LevelHandler::pickUpPosition)
        .field("criminalsToKill", &LevelHandler::criminalsToKill);
    d.op("SetObjectiveText", &LevelHandler::SetObjectiveText)
        .op("SetPickingPosition", &LevelHandler::SetPickingPosition)
        .op("SpawnAtStartPosition", &LevelHandler::SpawnAtStartPosition);
}

// The level number is the child's index, so the order of the children decides which record a level
// gets. With three children, levels 0 to 2 are found and 3 is logged and refused.
LevelModel* LevelHandler::recordFor(int level) const {
    auto& kids = gameObject().children();
    if (level < 0 || static_cast<size_t>(level) >= kids.size()) {
        engine::log("LevelHandler: no record for level " + std::to_string(level) + " (" +
                    std::to_string(kids.size()) + " records); the level is not set up");
        return nullptr;
    }
    auto* model = kids[static_cast<size_t>(level)]->getComponent<LevelModel>();
    if (!model)
        engine::log("LevelHandler: " + kids[static_cast<size_t>(level)]->path() + " holds no LevelModel");
    return model;
}

void LevelHandler::onEnable() {
    currentLevel = GameConstants::currentLevel;
    if (currentLevel > GameConstants::TotalLevels)
        engine::AnalyticsService::get().designEvent(
            AnalyticsStrings::progression(currentLevel, AnalyticsStrings::Progression::Started));
    auto* model = recordFor(currentLevel);
    // Assigned before the null test, so that enabling again without a record does not keep the
    // earlier one.
    levelModel = model;
    if (!model) return;
    startPosition = model->startPosition;
    isShootingLevel = model->isShootingLevel;
    isRescueLevel = model->isRescueLevel;
    isDualLevel = model->isDualLevel;
    objectiveText = model->objectiveText;
    startRoutine(announceType());
    startRoutine(startSequence());
}

engine::Routine LevelHandler::announceType() {
    co_await engine::wait(kAnnounceDelay);
    if (!SetLevelType.empty()) {
        // The flags are tested one by one, so a record with several set raises several types, in
        // the order 1, 2, 3.
        if (isShootingLevel) SetLevelType.raise(1);
        if (isRescueLevel) SetLevelType.raise(2);
        if (isDualLevel) SetLevelType.raise(3);
    }
    if (currentLevel > GameConstants::TotalLevels) co_return;  // battle scripts announce their own waves
    // Rescue is tested first: a record that is also a shooting level sends its pick-up point but
    // no enemy count.
    if (isRescueLevel) {
        SetPickingPosition();
    } else if (isShootingLevel || isDualLevel) {
        // The record is looked at again after the wait; if it has gone, the count sent is 0.
        criminalsToKill = levelModel ? levelModel->criminalCount : 0;
        if (isDualLevel) SetPickingPosition();
        SetEnemiesToKill.raise(criminalsToKill);
    }
}

void LevelHandler::SetPickingPosition() {
    if (levelModel) pickUpPosition = levelModel->pickingPosition;
    // The point may be null when the record names none, so listeners must accept that.
    SetPickUpPosition.raise(pickUpPosition.get());
}

engine::Routine LevelHandler::startSequence() {
    // The flag has to be read before it is cleared; clearing it limits the retry delay to one
    // start.
    co_await engine::wait(retryClicked ? kRetryContentDelay : kContentDelay);
    retryClicked = false;
    co_await engine::wait(kStepDelay);
    auto& store = engine::Store::get();
    const std::string firstTimeKey = "1stTimeL" + std::to_string(currentLevel);
    // Read before the key is written below, so the skip button appears from the second start of a
    // level on. Level 3 uses the key "1stTimeL3".
    if (store.getInt(firstTimeKey, 0) == 1)
        if (auto* skip = skipButton.get()) skip->setActive(true);
    store.setInt(firstTimeKey, 1);
    if (isShootingLevel || isDualLevel) ShowWeaponary.raise();
    if (auto* model = recordFor(currentLevel)) model->gameObject().setActive(true);
    co_await engine::wait(kStepDelay);
    // Comes one step after the content was switched on, so the level's objects are active before
    // the start position goes out.
    SpawnAtStartPosition();
}

void LevelHandler::SpawnAtStartPosition() {
    engine::log("setgame0.1f");
    SetStartPosition.raise(startPosition.get());
}

// Neither routine sends the text; it goes out when this is called.
void LevelHandler::SetObjectiveText() {
    SetLevelObjectiveText.raise(objectiveText);
}
