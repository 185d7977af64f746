/*
 * Handles the prompt's three answers; each one closes it by deactivating this object, and rate and
 * never also leave a mark in the store.
 */
#include "game/frontend/RateUsHandler.h"

#include "engine/core/Describe.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "game/flow/Utils.h"

namespace {
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
}  // namespace

void RateUsHandler::describe(engine::Describe<RateUsHandler>& d) {
    d.op("RateUsClicked", &RateUsHandler::RateUsClicked)
        .op("NotNowClicked", &RateUsHandler::NotNowClicked)
        .op("NeverClicked", &RateUsHandler::NeverClicked);
}

void RateUsHandler::start() {
    // Until showConsent is stored as non-zero, the prompt hides itself as soon as it starts.
    if (engine::Store::get().getInt("showConsent", 0) == 0) gameObject().setActive(false);
}

void RateUsHandler::RateUsClicked() {
    click();
    auto& store = engine::Store::get();
    store.setInt("RateUs", 1);
    // This is the flag RateUsDialogHandler checks before it counts an activation, so rating ends
    // its prompts too.
    store.setInt("ShouldShowRateUsDialog", 1);
    Utils::openRateApp();
    gameObject().setActive(false);
}

void RateUsHandler::NotNowClicked() {
    click();
    gameObject().setActive(false);
}

void RateUsHandler::NeverClicked() {
    engine::Store::get().setInt("RateUs", 1);
    click();
    gameObject().setActive(false);
}
