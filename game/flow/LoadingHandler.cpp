/*
 * Lowers the overlay's alpha in timed steps, in a routine launched when the component starts.
 */
#include "game/flow/LoadingHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"

void LoadingHandler::describe(engine::Describe<LoadingHandler>& d) {
    d.field("LoadingLayer", &LoadingHandler::LoadingLayer)
        .field("alphaDecreaseAmount", &LoadingHandler::alphaDecreaseAmount);
}

void LoadingHandler::start() {
    startRoutine(fade());
}

engine::Routine LoadingHandler::fade() {
    // A step that removes nothing would keep the overlay up for ever.
    if (alphaDecreaseAmount <= 0) {
        engine::log("loading overlay: alphaDecreaseAmount must be above 0; the overlay stays");
        co_return;
    }
    // The image is looked up again on each pass, so the fade simply ends if it goes away. From
    // alpha 1 with steps of 0.05 it takes about 20 passes, roughly 1 s.
    while (engine::Image* layer = LoadingLayer.get()) {
        if (layer->color.a <= 0) break;
        layer->color.a -= alphaDecreaseAmount;
        co_await engine::wait(0.05);
    }
}
