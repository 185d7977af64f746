/*
 * Runs timed switches for combos and buttons: an action changes something at once and starts a
 * routine that puts it back. PunchAnim raises an animator boolean and, for two names, turns the
 * combo colliders on, while disableMe rests a button. The routines do not know of each other, so
 * each restores its value when its own wait ends.
 */
#include "game/robot/animController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Button.h"

void animController::describe(engine::Describe<animController>& d) {
    d.field("Object", &animController::Object)
        .field("punchAnimDelayTime", &animController::punchAnimDelayTime)
        .field("punchComborightHand", &animController::punchComborightHand)
        .field("punchComboleftHand", &animController::punchComboleftHand)
        .field("kickCombo", &animController::kickCombo)
        .field("kickCollider", &animController::kickCollider)
        .op("PunchAnim", &animController::PunchAnim)
        .op("ComboColliderOn", &animController::ComboColliderOn)
        .op("disableMe", &animController::disableMe);
}

void animController::PunchAnim(std::string myValue) {
    // The colliders outlast the animator boolean: they stay on for 3 s, while the boolean drops
    // after punchAnimDelayTime, 0.5 s by default.
    if (myValue == "simplepunch" || myValue == "Attack2") ComboColliderOn();
    if (Object) Object->setBool(myValue, true);
    // Comes last because the string is moved away here. The routine takes it by value and so owns
    // the name until it clears the boolean.
    startRoutine(resetBool(std::move(myValue)));
}

engine::Routine animController::resetBool(std::string name) {
    co_await engine::wait(punchAnimDelayTime);
    if (Object) Object->setBool(name, false);
}

void animController::setColliders(bool on) {
    // Unassigned colliders are skipped, so a robot set up with only some of them still works.
    for (auto* c : {punchComborightHand.get(), kickCombo.get(), punchComboleftHand.get()})
        if (c) c->setEnabled(on);
}

void animController::ComboColliderOn() {
    setColliders(true);
    startRoutine(collidersOff());
}

engine::Routine animController::collidersOff() {
    co_await engine::wait(kComboColliderTime);
    setColliders(false);
}

void animController::disableMe(engine::GameObject* button) {
    auto* b = button ? button->getComponent<engine::Button>() : nullptr;
    // A null object, or one without a Button, is ignored and starts no timer.
    if (!b) return;
    b->interactable = false;
    startRoutine(restButton(button));
}

// Looks the Button up again after six seconds instead of keeping a pointer across the wait, since
// the object or its component may be gone by then.
engine::Routine animController::restButton(engine::Ref<engine::GameObject> button) {
    co_await engine::wait(kButtonRestTime);
    if (button)
        if (auto* b = button->getComponent<engine::Button>()) b->interactable = true;
}
