#include "game/flow/DailyAwardHandler.h"

#include "engine/core/Describe.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/state/MyPlayerPrefs.h"

void DailyAwardHandler::describe(engine::Describe<DailyAwardHandler>& d) {
    d.op("ClaimAwardClicked", &DailyAwardHandler::ClaimAwardClicked)
        .op("playStampSound", &DailyAwardHandler::playStampSound)
        .op("playScrollSound", &DailyAwardHandler::playScrollSound);
}

void DailyAwardHandler::ClaimAwardClicked() {
    if (SoundManager::instance) SoundManager::instance->PlayClaimRewardSound();
    auto& store = engine::Store::get();
    store.setInt(MyPlayerPrefs::coins, store.getInt(MyPlayerPrefs::coins, 0) + kAward);
    gameObject().setActive(false);
}

void DailyAwardHandler::playStampSound() {
    if (SoundManager::instance) SoundManager::instance->PlayStampSound();
}

void DailyAwardHandler::playScrollSound() {
    if (SoundManager::instance) SoundManager::instance->PlayScrollSound();
}
