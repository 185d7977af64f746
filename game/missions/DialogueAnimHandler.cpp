/*
 * Fills the light image frame by frame and, once it is full, plays the clip found on the same
 * object. The dialogue sound comes earlier, in awake.
 */
#include "game/missions/DialogueAnimHandler.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"

void DialogueAnimHandler::describe(engine::Describe<DialogueAnimHandler>& d) {
    d.field("lightCutter", &DialogueAnimHandler::lightCutter)
        .field("fillAmount", &DialogueAnimHandler::fillAmount)
        .field("animShown", &DialogueAnimHandler::animShown);
}

void DialogueAnimHandler::awake() {
    dialogueAnim_ = getComponent<engine::Animation>();
    if (SoundManager::instance) SoundManager::instance->PlayDialogueBoxSound();
}

void DialogueAnimHandler::update() {
    auto* light = lightCutter.get();
    if (animShown || !light) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: at a fillAmount of
    // 0.5 an empty light is full after about two seconds.
    light->setFillAmount(light->fillAmount + fillAmount * engine::Time::deltaTime());
    if (light->fillAmount >= 1) {
        // Makes update return early from the next frame on, so the clip is started once.
        animShown = true;
        if (dialogueAnim_) dialogueAnim_->play();
    }
}
