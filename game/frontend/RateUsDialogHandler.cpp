/*
 * Keeps a count of activations in the store and opens the dialogue on even counts; Dislike sets
 * the flag that stops both the counting and the prompt.
 */
#include "game/frontend/RateUsDialogHandler.h"

#include "engine/core/Describe.h"
#include "engine/store/Store.h"
#include "game/flow/Utils.h"

void RateUsDialogHandler::describe(engine::Describe<RateUsDialogHandler>& d) {
    d.field("_rateUsDialog", &RateUsDialogHandler::_rateUsDialog)
        .field("ratevalue", &RateUsDialogHandler::ratevalue);
    d.op("Dislike", &RateUsDialogHandler::Dislike);
}

void RateUsDialogHandler::onEnable() {
    auto& store = engine::Store::get();
    // Only missing keys are seeded, so existing progress survives.
    for (auto [key, value] :
         {std::pair{"ShouldShowDialog", 1}, {"CurrentStatus", 1}, {"ShouldShowRateUsDialog", 0}})
        if (!store.hasKey(key)) store.setInt(key, value);
    if (store.getInt("ShouldShowRateUsDialog", 0) != 0) return;
    ratevalue = store.getInt("CurrentStatus", 1);
    // The first activation reads 1, shows nothing and stores 2; the second reads 2 and shows the
    // dialogue.
    if (ratevalue % 2 == 0)
        if (auto* dialog = _rateUsDialog.get()) dialog->setActive(true);
    store.setInt("CurrentStatus", ratevalue + 1);
}

void RateUsDialogHandler::Dislike() {
    engine::Store::get().setInt("ShouldShowRateUsDialog", 1);
    if (auto* dialog = _rateUsDialog.get()) dialog->setActive(false);
    Utils::sendFeedbackEmail();
}
