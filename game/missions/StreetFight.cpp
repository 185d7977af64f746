/*
 * Runs a street fight in two parts that start() does not launch itself: StopCar1() halts the car
 * and fades in the dummy criminals, and GotoHit() plays the attack and hands over to the real
 * ones. Both are exposed as ops for the clip events, so their timing follows the animation. The
 * criminals' clips are cached once and shared with the hit routine.
 */
#include "game/missions/StreetFight.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void StreetFight::describe(engine::Describe<StreetFight>& d) {
    d.field("cutSceneCam", &StreetFight::cutSceneCam)
        .field("dummyCriminals", &StreetFight::dummyCriminals)
        .field("standingCriminals", &StreetFight::standingCriminals)
        .field("realCriminals", &StreetFight::realCriminals)
        .field("criminal1", &StreetFight::criminal1)
        .field("criminal2", &StreetFight::criminal2)
        .field("criminal3", &StreetFight::criminal3)
        .field("criminal4", &StreetFight::criminal4)
        .field("wheelCar1", &StreetFight::wheelCar1)
        .field("fadeImage", &StreetFight::fadeImage)
        .field("fadeAmount", &StreetFight::fadeAmount)
        .field("fadeDelay", &StreetFight::fadeDelay);
    d.op("StopCar1", &StreetFight::StopCar1).op("GotoHit", &StreetFight::GotoHit);
}

void StreetFight::start() {
    music(2, true);
    cacheClips();
}

void StreetFight::cacheClips() {
    c1_ = clipsOf(criminal1);
    c2_ = clipsOf(criminal2);
    c3_ = clipsOf(criminal3);
    c4_ = clipsOf(criminal4);
}

void StreetFight::StopCar1() {
    startRoutine(stopCar());
}

// The wheels stop at once, and the fade begins 2 seconds later; the dummy criminals are switched
// on by the callback given to fade().
engine::Routine StreetFight::stopCar() {
    for (auto& w : wheelCar1)
        if (auto* a = w.get()) a->stop();
    co_await engine::wait(2.0);
    co_await fade(fadeImage, fadeAmount, fadeDelay, [this] { setActive(dummyCriminals, true); });
}

void StreetFight::GotoHit() {
    startRoutine(hit());
}

engine::Routine StreetFight::hit() {
    // A clip event before this component started finds the clips itself.
    if (!c1_) cacheClips();
    // c1_ can still be null after the lookup, and it is used directly here, so it needs its own
    // test. Wrap mode Once keeps the attack from looping.
    if (c1_) {
        c1_->setWrapMode(engine::AnimationClip::WrapMode::Once);
        c1_->crossFade("attack 1");
    }
    co_await engine::wait(1.0);
    crossFade(c2_, "GotShot");
    crossFade(c3_, "run");
    crossFade(c4_, "run");
    startPath(followerOf(criminal3));
    startPath(followerOf(criminal4));
    // Counted from the attack, the reactions come after 1 second and the swap to the real
    // criminals after 5.
    co_await engine::wait(4.0);
    setActive(cutSceneCam, false);
    setActive(standingCriminals, false);
    setActive(realCriminals, true);
    if (auto* s = SoundManager::instance) s->SetCutScene2(false);
    ShowLevelObjective.raise();
}
