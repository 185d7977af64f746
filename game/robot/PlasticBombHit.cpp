/*
 * Waits one second, then destroys the held object and clears the once flag.
 */
#include "game/robot/PlasticBombHit.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneBuilder.h"

void PlasticBombHit::describe(engine::Describe<PlasticBombHit>& d) {
    d.field("explosionPlasticBomb", &PlasticBombHit::explosionPlasticBomb);
}

engine::Routine PlasticBombHit::stopblast() {
    co_await engine::wait(1.0);
    // Tested after the wait rather than before it, since the object may have gone during that
    // second.
    if (obj) engine::Destroy(obj.get());
    once = false;
}
