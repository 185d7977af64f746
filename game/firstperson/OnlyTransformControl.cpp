/*
 * Moves the assigned object in one call that sets position and rotation together; the enable hook,
 * the disable hook and the content operation all end in setPos(), which logs even when nothing is
 * assigned.
 */
#include "game/firstperson/OnlyTransformControl.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void OnlyTransformControl::describe(engine::Describe<OnlyTransformControl>& d) {
    d.field("bikeForPos", &OnlyTransformControl::bikeForPos).op("setPos", &OnlyTransformControl::setPos);
}

void OnlyTransformControl::setPos() {
    if (auto* bike = bikeForPos.get())
        bike->transform().setPositionAndRotation(engine::Vec3::zero(), engine::Quat::identity());
    engine::log("setPosssdsdsds s");
}
