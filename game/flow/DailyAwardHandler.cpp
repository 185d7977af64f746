/*
 * Pays the daily award and plays the dialog's sounds, which are skipped when no SoundManager
 * instance exists.
 */
#include "game/flow/DailyAwardHandler.h"

#include "engine/core/Describe.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/state/Coins.h"

void DailyAwardHandler::describe(engine::Describe<DailyAwardHandler>& d) {
    d.op("ClaimAwardClicked", &DailyAwardHandler::ClaimAwardClicked)
        .op("playStampSound", &DailyAwardHandler::playStampSound)
        .op("playScrollSound", &DailyAwardHandler::playScrollSound);
}

void DailyAwardHandler::ClaimAwardClicked() {
    if (SoundManager::instance) SoundManager::instance->PlayClaimRewardSound();
    // A call pays a flat 50 coins, and hiding the dialog right after is what keeps one opening to
    // one payment.
    Coins::add(kAward);
    gameObject().setActive(false);
}

void DailyAwardHandler::playStampSound() {
    if (SoundManager::instance) SoundManager::instance->PlayStampSound();
}

void DailyAwardHandler::playScrollSound() {
    if (SoundManager::instance) SoundManager::instance->PlayScrollSound();
}
