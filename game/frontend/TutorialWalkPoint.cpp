/*
 * Turns the player's first entry into a trigger zone into one step of the tutorial, chosen by two
 * flags, then plays a sound and hides the zone.
 */
#include "game/frontend/TutorialWalkPoint.h"

#include "engine/core/Describe.h"
#include "engine/physics/Collider.h"
#include "game/flow/SoundManager.h"
#include "game/frontend/TutorialHandler.h"

void TutorialWalkPoint::describe(engine::Describe<TutorialWalkPoint>& d) {
    d.field("tutorialHandler", &TutorialWalkPoint::tutorialHandler)
        .field("nextPoint", &TutorialWalkPoint::nextPoint)
        .field("isLevelComplete", &TutorialWalkPoint::isLevelComplete)
        .field("ischeckpoints", &TutorialWalkPoint::ischeckpoints);
}

void TutorialWalkPoint::onTriggerEnter(engine::Collider& other) {
    if (once || !other.gameObject().compareTag("Player")) return;
    // Set before anything else, so a second collider tagged Player cannot repeat the step.
    once = true;
    auto* lesson = tutorialHandler.get();
    // This flag wins when both are set; with neither, the zone ends the walk.
    if (isLevelComplete) {
        if (lesson) lesson->FinalPointReached();
    } else if (ischeckpoints) {
        if (auto* next = nextPoint.get()) next->setActive(true);
    } else if (lesson) {
        lesson->JoyStickTutorialEnd();
    }
    if (SoundManager::instance) SoundManager::instance->PlayClaimRewardSound();
    gameObject().setActive(false);
}
