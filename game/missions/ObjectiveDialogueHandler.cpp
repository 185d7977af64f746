/*
 * Puts the level's objective into the dialog and sounds once in awake. The OK button sets the game
 * to normal speed and raises ShowControls.
 */
#include "game/missions/ObjectiveDialogueHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"

void ObjectiveDialogueHandler::describe(engine::Describe<ObjectiveDialogueHandler>& d) {
    d.field("objectiveText", &ObjectiveDialogueHandler::objectiveText)
        .field("objectiveTextField", &ObjectiveDialogueHandler::objectiveTextField);
    d.op("SetObjectiveText", &ObjectiveDialogueHandler::SetObjectiveText)
        .op("OkButtonClicked", &ObjectiveDialogueHandler::OkButtonClicked);
}

void ObjectiveDialogueHandler::awake() {
    if (SoundManager::instance) SoundManager::instance->PlayDialogueBoxSound();
}

void ObjectiveDialogueHandler::SetObjectiveText(std::string text) {
    // The text is stored first, so objectiveText is up to date even when no text field is set.
    objectiveText = std::move(text);
    if (auto* t = objectiveTextField.get()) t->setText(objectiveText);
}

void ObjectiveDialogueHandler::OkButtonClicked() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
    // Normal speed is set before the event, so the listeners find the game already running. They
    // are given this dialog's object, since the handler doesn't hide it itself.
    engine::Time::setTimeScale(1);
    ShowControls.raise(&gameObject());
}
