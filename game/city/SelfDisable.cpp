/*
 * Each enabling starts a routine that waits out the delay and then deactivates the whole object,
 * not just this component.
 */
#include "game/city/SelfDisable.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"

void SelfDisable::onEnable() {
    startRoutine(switchOff());
}

engine::Routine SelfDisable::switchOff() {
    co_await engine::wait(delay);
    gameObject().setActive(false);
}

void SelfDisable::describe(engine::Describe<SelfDisable>& d) {
    d.field("delay", &SelfDisable::delay).field("ObjectivePanel", &SelfDisable::ObjectivePanel);
}
