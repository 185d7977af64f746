/*
 * Plays the couple's scene as one timed routine run from start(): they talk, she thanks him, they
 * walk off along their paths and she is struck. The time scale is lowered for the fall and is
 * global, so it has to be restored before ShowLevelObjective hands over to play.
 */
#include "game/missions/CarAccident.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void CarAccident::describe(engine::Describe<CarAccident>& d) {
    d.field("cutSceneCam", &CarAccident::cutSceneCam)
        .field("man", &CarAccident::man)
        .field("female", &CarAccident::female)
        .field("inPainFemale", &CarAccident::inPainFemale)
        .field("pickingSpot", &CarAccident::pickingSpot)
        .field("gestureTime", &CarAccident::gestureTime)
        .field("thankTime", &CarAccident::thankTime)
        .field("startMoveTime", &CarAccident::startMoveTime)
        .field("blastTime", &CarAccident::blastTime)
        .field("cutSceneEndTime", &CarAccident::cutSceneEndTime);
}

void CarAccident::start() {
    startRoutine(sequence());
}

engine::Routine CarAccident::sequence() {
    auto* manClips = clipsOf(man);
    auto* femaleClips = clipsOf(female);
    auto* manPath = followerOf(man);
    auto* femalePath = followerOf(female);
    music(1, true);
    co_await engine::wait(1.0);
    play(manClips, "Talking2");
    co_await engine::wait(thankTime);
    // Gives her a fixed facing for the thanks, whichever way she was turned before.
    if (auto* f = female.get()) f->transform().setRotation(engine::Quat::identity());
    crossFade(femaleClips, "thankful");
    co_await engine::wait(startMoveTime);
    crossFade(manClips, "Walk");
    crossFade(femaleClips, "Walk");
    startPath(manPath);
    startPath(femalePath);
    co_await engine::wait(blastTime);
    if (auto* s = SoundManager::instance) s->PlayCarCrashSound();
    // Only her path is stopped here; the man's is left running.
    stopPath(femalePath);
    co_await engine::wait(0.25);
    if (auto* s = SoundManager::instance) s->PlayGirltDeathSound();
    engine::Time::setTimeScale(0.3f);
    crossFade(femaleClips, "GotShot");
    co_await engine::wait(cutSceneEndTime);
    // Without this reset the rest of the game would go on at 0.3 of its speed.
    engine::Time::setTimeScale(1);
    endCoupleScene(pickingSpot, cutSceneCam, 1, female, inPainFemale, man);
    ShowLevelObjective.raise();
}
