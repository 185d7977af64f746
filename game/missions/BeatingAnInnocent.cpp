/*
 * Plays the beating as one timed routine run from start(): the blows, a fade that changes the
 * cast, and the hand-over to play. The change of cast is passed to fade() as a callback, and the
 * routine goes on only when the fade has finished. ShowLevelObjective is raised at the very end.
 */
#include "game/missions/BeatingAnInnocent.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void BeatingAnInnocent::describe(engine::Describe<BeatingAnInnocent>& d) {
    d.field("cutSceneCam", &BeatingAnInnocent::cutSceneCam)
        .field("dummyCriminals", &BeatingAnInnocent::dummyCriminals)
        .field("rescueObjs", &BeatingAnInnocent::rescueObjs)
        .field("criminal1", &BeatingAnInnocent::criminal1)
        .field("criminal2", &BeatingAnInnocent::criminal2)
        .field("criminal3", &BeatingAnInnocent::criminal3)
        .field("criminal4", &BeatingAnInnocent::criminal4)
        .field("criminal5", &BeatingAnInnocent::criminal5)
        .field("fadeImage", &BeatingAnInnocent::fadeImage)
        .field("punchTime", &BeatingAnInnocent::punchTime)
        .field("kickTime", &BeatingAnInnocent::kickTime)
        .field("endTime", &BeatingAnInnocent::endTime)
        .field("fadeAmount", &BeatingAnInnocent::fadeAmount)
        .field("fadeDelay", &BeatingAnInnocent::fadeDelay);
}

void BeatingAnInnocent::start() {
    startRoutine(sequence());
}

engine::Routine BeatingAnInnocent::sequence() {
    music(4, true);
    co_await engine::wait(punchTime);
    crossFade(criminal1.get(), "attack 1");
    co_await engine::wait(0.8);
    // The same clip is played again 0.8 seconds after the first blow, now with the Once mode so
    // that it ends instead of looping.
    if (auto* a = criminal1.get()) {
        a->setWrapMode(engine::AnimationClip::WrapMode::Once);
        a->play("attack 1");
    }
    crossFade(criminal2.get(), "GotShot");
    co_await engine::wait(kickTime);
    // The references are resolved when the callback runs, not when the fade is started, so one
    // that has gone by then is skipped.
    co_await fade(fadeImage, fadeAmount, fadeDelay, [this] {
        if (auto* a = criminal1.get()) a->gameObject().setActive(false);
        setActive(criminal3, true);
        setActive(criminal4, true);
        setActive(criminal5, true);
        crossFade(criminal2.get(), "inPain");
    });
    co_await engine::wait(endTime);
    // There is no wait between these steps, so no frame shows the cutscene's gang and the
    // mission's objects together.
    setActive(cutSceneCam, false);
    setActive(dummyCriminals, false);
    setActive(rescueObjs, true);
    music(4, false);
    ShowLevelObjective.raise();
}
