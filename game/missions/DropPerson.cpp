/*
 * Reacts to the player reaching the drop-off zone: the marker and the map point go at once, then
 * dropOff waits, fades to black and swaps lastPoint for nextObj before raising OnDropingPosition.
 */
#include "game/missions/DropPerson.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/missions/MissionSteps.h"
#include "game/missions/SpotMarker.h"
using namespace MissionSteps;

void DropPerson::describe(engine::Describe<DropPerson>& d) {
    d.field("mapPoint", &DropPerson::mapPoint)
        .field("nextObj", &DropPerson::nextObj)
        .field("lastPoint", &DropPerson::lastPoint)
        .field("fadeImage", &DropPerson::fadeImage)
        .field("fadeAmount", &DropPerson::fadeAmount)
        .field("fadeDelay", &DropPerson::fadeDelay)
        .field("once", &DropPerson::once);
}

void DropPerson::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player") || once) return;
    // Set before the routine starts, so another entry during the wait or the fade can't start a
    // second one.
    once = true;
    SpotMarker::hide(gameObject());
    setActive(mapPoint, false);
    startRoutine(dropOff());
}

engine::Routine DropPerson::dropOff() {
    co_await engine::wait(kFadeWait);
    // The swap is passed as a callback because fade runs it at full black, where the change can't
    // be seen. The default 0.05 per 0.02 seconds reaches black in about 20 steps, or roughly 0.4
    // seconds.
    co_await fade(fadeImage, fadeAmount, fadeDelay, [this] {
        setActive(lastPoint, false);
        setActive(nextObj, true);
        OnDropingPosition.raise();
    });
}
