/*
 * Answers the pause dialog's buttons. Every handler puts the time scale back to 1 before it hides
 * the dialog, loads a scene or raises an event, so what follows does not start at the paused
 * speed.
 */
#include "game/ui/PauseHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/state/GameConstants.h"

void PauseHandler::describe(engine::Describe<PauseHandler>& d) {
    d.op("ResumeClicked", &PauseHandler::ResumeClicked)
        .op("HomeClicked", &PauseHandler::HomeClicked)
        .op("RestartClicked", &PauseHandler::RestartClicked);
}

namespace {
void click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}
}  // namespace

void PauseHandler::ResumeClicked() {
    engine::Time::setTimeScale(1);
    click();
    gameObject().setActive(false);
    ShowGameControls.raise(&gameObject());
}

void PauseHandler::HomeClicked() {
    engine::Time::setTimeScale(1);
    click();
    engine::SceneManager::loadAsync("GamePlay");
}

void PauseHandler::RestartClicked() {
    // Set before the event goes out, so its listeners already find the flag raised.
    GameConstants::PlayLevel = true;
    engine::Time::setTimeScale(1);
    click();
    OnRestartPressed.raise();
}
