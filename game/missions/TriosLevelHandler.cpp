/*
 * Runs the first rescue's cut scene whenever the component is enabled, and offers two ops for the
 * second rescue. ShowCriminals() brings in the second civilian and starts a fade to black and
 * back; near its darkest moment the pick-up place is moved. ShowPickingPosition() only reveals
 * that second place.
 */
#include "game/missions/TriosLevelHandler.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/missions/MissionSteps.h"
#include "game/state/GameConstants.h"
#include "kits/waypoint/WaypointFollower.h"
using namespace MissionSteps;

void TriosLevelHandler::describe(engine::Describe<TriosLevelHandler>& d) {
    d.field("cutSceneCam", &TriosLevelHandler::cutSceneCam)
        .field("dummyCriminals", &TriosLevelHandler::dummyCriminals)
        .field("dummyCivilians", &TriosLevelHandler::dummyCivilians)
        .field("pickingPosition1", &TriosLevelHandler::pickingPosition1)
        .field("realCivilian", &TriosLevelHandler::realCivilian)
        .field("realCriminals", &TriosLevelHandler::realCriminals)
        .field("pickingPosition2", &TriosLevelHandler::pickingPosition2)
        .field("realCivilian2", &TriosLevelHandler::realCivilian2)
        .field("delayTime", &TriosLevelHandler::delayTime)
        .field("fadeAmount", &TriosLevelHandler::fadeAmount)
        .field("fadeDelay", &TriosLevelHandler::fadeDelay)
        .field("blackImage", &TriosLevelHandler::blackImage);
    d.op("ShowCriminals", &TriosLevelHandler::ShowCriminals)
        .op("ShowPickingPosition", &TriosLevelHandler::ShowPickingPosition);
}

void TriosLevelHandler::onEnable() {
    startRoutine(sequence());
}

namespace {
// Gives null for an empty reference or an index past the last child, so callers need one test.
engine::GameObject* child(const MissionSteps::Object& o, size_t i) {
    auto* g = o.get();
    return g && g->children().size() > i ? g->children()[i].get() : nullptr;
}
}  // namespace

engine::Routine TriosLevelHandler::sequence() {
    // Kept in a local so that the same number ends the music even if currentLevel changes during
    // the waits.
    const int tune = levelMusic(GameConstants::currentLevel);
    music(tune, true);
    // Enabling can happen more than once, so the opening state is set again here.
    setActive(realCriminals, false);
    setActive(dummyCriminals, true);
    setActive(cutSceneCam, true);
    // The three waits add up to delayTime: with the default 5 they are 2.5, 1 and 1.5 seconds.
    co_await engine::wait(delayTime - 2.5);
    if (auto* c = child(dummyCivilians, 0))
        if (auto* a = c->getComponent<engine::Animation>()) a->play("GotShot");
    co_await engine::wait(1.0);
    for (size_t i = 0; i < 2; ++i)
        if (auto* c = child(dummyCriminals, i)) {
            startPath(c->getComponent<kits::WaypointFollower>());
            play(c->getComponent<engine::Animation>(), "run");
        }
    co_await engine::wait(1.5);
    setActive(cutSceneCam, false);
    setActive(dummyCriminals, false);
    setActive(dummyCivilians, false);
    setActive(pickingPosition1, true);
    setActive(realCivilian, true);
    music(tune, false);
    ShowLevelObjective.raise();
}

void TriosLevelHandler::ShowCriminals() {
    // The fade is not awaited; the second civilian is switched on before the screen has darkened.
    startRoutine(secondRescueFade());
    setActive(realCivilian2, true);
}

void TriosLevelHandler::ShowPickingPosition() {
    setActive(pickingPosition2, true);
}

engine::Routine TriosLevelHandler::secondRescueFade() {
    // alpha_ is stored even without an image, so both loops below still reach their end.
    auto set = [this](float a) {
        alpha_ = a;
        if (auto* img = blackImage.get()) img->color.a = a;
    };
    if (auto* img = blackImage.get()) img->gameObject().setActive(true);
    set(0);
    co_await engine::wait(0.5);
    // A step of 0 or less would never get there; it covers the way at once instead.
    float step = fadeAmount > 0 ? fadeAmount : 1.0f;
    // Stops at the first value above 0.9, about 19 steps with the default 0.05. A step of 1 gets
    // there in one pass.
    while (alpha_ <= 0.9f) {
        set(std::min(alpha_ + step, 1.0f));
        co_await engine::wait(fadeDelay);
    }
    OnExitPickingPosition.raise();
    auto* at = pickingPosition2.get();
    // Listeners receive null when pickingPosition2 is empty and have to allow for it.
    SetPickUpPosition.raise(at ? &at->transform() : nullptr);
    co_await engine::wait(1.0);
    while (alpha_ >= 0.01f) {
        set(std::max(alpha_ - step, 0.0f));
        co_await engine::wait(fadeDelay);
    }
    if (auto* img = blackImage.get()) img->gameObject().setActive(false);
}
