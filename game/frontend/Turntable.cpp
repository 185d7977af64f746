/*
 * Turns its object by a step scaled with the frame time, so the speed does not depend on the frame
 * rate.
 */
#include "game/frontend/Turntable.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Turntable::describe(engine::Describe<Turntable>& d) {
    d.field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::update() {
    auto& t = transform();
    // The step is multiplied on the left, so a tilted object keeps its tilt while it turns.
    t.setLocalRotation(engine::Quat::angleAxis(degreesPerSecond * engine::Time::deltaTime(), {0, 1, 0}) *
                       t.localRotation());
}
