/*
 * Holds the shared steps of the mission scripts: wrappers that tolerate missing objects, clips and
 * paths, music switching through SoundManager, and a fade coroutine. clipsOf and followerOf return
 * null for a missing actor, and the play and path steps accept null, so a script can pass one
 * straight into the other.
 */
#include "game/missions/MissionSteps.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/flow/SoundManager.h"
#include "kits/waypoint/WaypointFollower.h"

namespace MissionSteps {

void setActive(const Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}

// musicNumber has to be the tune the caller switched on, because no other tune is stopped here.
void endCoupleScene(const Object& pickingSpot, const Object& cutSceneCam, int musicNumber,
                    const Object& female, const Object& inPainFemale, const Object& man) {
    setActive(pickingSpot, true);
    setActive(cutSceneCam, false);
    music(musicNumber, false);
    setActive(female, false);
    setActive(inPainFemale, true);
    setActive(man, false);
}

void music(int n, bool on) {
    auto* s = SoundManager::instance;
    if (!s) return;
    // There is no tune 5, so 5 ends in the log like any other unknown number.
    switch (n) {
        case 1:
            s->SetCutScene1(on);
            break;
        case 2:
            s->SetCutScene2(on);
            break;
        case 3:
            s->SetCutScene3(on);
            break;
        case 4:
            s->SetCutScene4(on);
            break;
        case 6:
            s->SetCutScene6(on);
            break;
        case 7:
            s->SetCutScene7(on);
            break;
        case 8:
            s->SetCutScene8(on);
            break;
        case 9:
            s->SetCutScene9(on);
            break;
        default:
            engine::log("MissionSteps: no cut-scene music " + std::to_string(n));
    }
}

// A level not named here falls through to 9, so the result is a number that music accepts for any
// level.
int levelMusic(int level) {
    if (level == 3 || level == 11) return 6;
    if (level == 7 || level == 8) return 7;
    if (level == 5) return 8;
    return 9;
}

engine::Animation* clipsOf(const Object& o) {
    auto* g = o.get();
    return g ? g->getComponentInChildren<engine::Animation>() : nullptr;
}

kits::WaypointFollower* followerOf(const Object& o) {
    auto* g = o.get();
    // Unlike clipsOf, this doesn't search the children, so the follower has to sit on the actor
    // itself.
    return g ? g->getComponent<kits::WaypointFollower>() : nullptr;
}

void play(engine::Animation* a, const char* clip) {
    if (a) a->play(clip);
}
void crossFade(engine::Animation* a, const char* clip) {
    if (a) a->crossFade(clip);
}
void startPath(kits::WaypointFollower* f) {
    if (f) f->startFollowing();
}
void stopPath(kits::WaypointFollower* f) {
    if (f) f->stop();
}

// The parameters are taken by value so that the coroutine owns its copies across the waits. The
// image is fetched from the overlay anew for each use, since it may be gone after a wait.
engine::Routine fade(engine::Ref<engine::Image> overlay, float amount, float delay,
                     std::function<void()> atBlack) {
    auto set = [&](float a) {
        if (auto* img = overlay.get()) img->color.a = std::clamp(a, 0.0f, 1.0f);
    };
    if (auto* img = overlay.get()) img->gameObject().setActive(true);
    // A step of 0 or less would leave the loops below running forever; a step of 1 reaches black
    // in one pass.
    float step = amount > 0 ? amount : 1.0f;
    float alpha = 0;
    set(alpha);
    while (alpha < 1) {
        // Alpha may overshoot and only the drawn value is clamped: a step of 0.3 gives 0.3, 0.6,
        // 0.9, 1.2, the last drawn as 1.
        alpha += step;
        set(alpha);
        co_await engine::wait(delay);
    }
    // Runs after the wait of the last step, so black has already been on for one delay when the
    // content changes.
    if (atBlack) atBlack();
    // Drops the overshoot so the way back starts from exactly 1: with 0.3 it goes 0.7, 0.4, 0.1
    // and then below 0, four steps like the way up.
    alpha = 1;
    set(alpha);
    while (alpha > 0) {
        alpha -= step;
        set(alpha);
        co_await engine::wait(delay);
    }
    if (auto* img = overlay.get()) img->gameObject().setActive(false);
}

}  // namespace MissionSteps
