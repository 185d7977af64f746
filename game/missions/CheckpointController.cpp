/*
 * Walks a chain of checkpoints one at a time: awake switches them all off and makes the first one
 * current, and each entry reported by the current point makes reached advance CheckpointId and
 * hand over to the next. The controller listens on current_ alone, so makeCurrent unhooks the old
 * point before it hooks the new one.
 */
#include "game/missions/CheckpointController.h"

#include "engine/core/Describe.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/LookAtTargetController.h"

void CheckpointController::describe(engine::Describe<CheckpointController>& d) {
    d.field("CheckpointsList", &CheckpointController::CheckpointsList)
        .field("Arrow", &CheckpointController::Arrow)
        .field("CheckpointId", &CheckpointController::CheckpointId);
}

void CheckpointController::awake() {
    for (auto& c : CheckpointsList)
        if (auto* p = c.get()) p->gameObject().setActive(false);
    CheckpointId = 0;
    if (!CheckpointsList.empty()) makeCurrent(CheckpointsList[0].get());
}

void CheckpointController::onDestroy() {
    // The callback captures this, so it has to leave the checkpoint's list before the controller
    // is gone.
    if (auto* c = current_.get()) c->removeListener(this);
}

void CheckpointController::makeCurrent(Checkpoint* next) {
    if (auto* c = current_.get()) {
        c->gameObject().setActive(false);
        // When called from reached, this runs while the old point is still notifying its
        // listeners; Checkpoint loops over a copy of the list, so the removal doesn't disturb that
        // loop.
        c->removeListener(this);
    }
    current_ = next;
    // An empty entry in CheckpointsList leaves no current point and no listener, so the chain
    // stops there.
    if (!next) return;
    next->addListener(this, [this] { reached(); });
    if (auto* arrow = Arrow.get()) arrow->Target = &next->transform();
    next->gameObject().setActive(true);
}

void CheckpointController::reached() {
    CheckpointId += 1;
    // With three checkpoints the ids run 0, 1, 2; entering the third makes the id 3, which ends
    // the chain and hides the arrow.
    if (CheckpointId >= static_cast<int>(CheckpointsList.size())) {
        if (auto* c = current_.get()) {
            c->gameObject().setActive(false);
            c->removeListener(this);
        }
        current_.reset();
        if (auto* arrow = Arrow.get()) arrow->gameObject().setActive(false);
        return;
    }
    makeCurrent(CheckpointsList[static_cast<size_t>(CheckpointId)].get());
}
