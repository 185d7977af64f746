#include "game/flow/DataMaster.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"
#include "game/state/PackedDate.h"

void DataMaster::describe(engine::Describe<DataMaster>&) {}

int64_t DataMaster::now() {
    return clock ? clock() : PackedDate::now();
}

void DataMaster::awake() {
    auto& store = engine::Store::get();
    if (store.getInt(MyPlayerPrefs::playingForTheFirstTime, 0) == 0) {
        store.setInt(MyPlayerPrefs::playingForTheFirstTime, 1);
        startRoutine(awardSequence());
    }
    // The stored values change only at quit, so a later wake in the same run (every reload of
    // the main scene) would count the same time again and award again: the span is worked out
    // once per run, at the first wake, and the quit step adds the run's own time to it.
    if (GameConstants::updateTimeSpan) return;
    GameConstants::updateTimeSpan = true;
    engine::log("gameJustStarted");
    GameConstants::gameStartTime = now();

    currentDate = now();
    // Absent: the same instant as currentDate, so a first run adds exactly nothing.
    oldDate = store.hasKey("sysString") ? PackedDate::fromStoredText(store.getString("sysString", ""))
                                        : currentDate;
    GameConstants::difference = TimeSpan::parse(store.getString("differnce", ""));
    GameConstants::difference = GameConstants::difference + PackedDate::between(oldDate, currentDate);
    engine::log("Difference: " + GameConstants::difference.toString());
    if (GameConstants::difference.days() >= 1) {
        engine::log("Claim Reward");
        GameConstants::difference = TimeSpan{};
        startRoutine(awardSequence());
    }
}

engine::Routine DataMaster::awardSequence() {
    co_await engine::wait(1.0);
    OnClaimReward.raise();
}

void DataMaster::onApplicationQuit() {
    int64_t t = now();
    GameConstants::difference =
        GameConstants::difference + PackedDate::between(GameConstants::gameStartTime, t);
    // Together or not at all: a new "sysString" beside an old "differnce" would drop this run's
    // time from the count towards the next award.
    engine::Store::get().write(engine::Store::Batch()
                                   .setString("sysString", PackedDate::toText(t))
                                   .setString("differnce", GameConstants::difference.toString()));
}
