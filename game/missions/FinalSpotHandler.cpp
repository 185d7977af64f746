/*
 * Ends the level when the player or a flying vehicle enters: completion waits a second, raises
 * LevelCompleteHandler and hides the spot's marker.
 */
#include "game/missions/FinalSpotHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/missions/SpotMarker.h"

void FinalSpotHandler::describe(engine::Describe<FinalSpotHandler>& d) {
    d.field("once", &FinalSpotHandler::once);
}

void FinalSpotHandler::onTriggerEnter(engine::Collider& other) {
    auto& who = other.gameObject();
    if (who.compareTag("Player") && !once) {
        once = true;
        startRoutine(completion());
    }
    // Both ways in share the once flag, so whichever comes first blocks the other. This one also
    // slows the game to 0.3 of its speed and raises cameraChangeEvent before the completion
    // starts.
    if (who.compareTag("helibike") && !once) {
        once = true;
        engine::Time::setTimeScale(0.3f);
        cameraChangeEvent.raise();
        startRoutine(completion());
    }
}

engine::Routine FinalSpotHandler::completion() {
    co_await engine::wait(1.0);
    LevelCompleteHandler.raise();
    SpotMarker::hide(gameObject());
}
