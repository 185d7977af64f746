#pragma once
// The small steps every mission script is made of: switching content on and off, cut-scene
// music, clips and paths of the actors, and the fade-to-black overlay. Each step does nothing
// when its content is missing, so a sparse level record still plays its sequence to the end.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Image;
}  // namespace engine
namespace kits {
class WaypointFollower;
}

namespace MissionSteps {

using Object = engine::Ref<engine::GameObject>;

void setActive(const Object& o, bool on);
// Cut-scene music n (1-4, 6-9) on or off; other numbers are logged and ignored.
void music(int n, bool on);
// The level music of the heist and double-rescue scripts, by level.
int levelMusic(int level);

// The clips of an actor: on the object itself or on the model under it.
engine::Animation* clipsOf(const Object& o);
kits::WaypointFollower* followerOf(const Object& o);
void play(engine::Animation* a, const char* clip);
void crossFade(engine::Animation* a, const char* clip);
void startPath(kits::WaypointFollower* f);
void stopPath(kits::WaypointFollower* f);

// The end of a couple's cut scene (car accident, pump blast): the pick-up spot on, the camera and
// the music off, and the walking pair replaced by the injured woman lying there.
void endCoupleScene(const Object& pickingSpot, const Object& cutSceneCam, int musicNumber,
                    const Object& female, const Object& inPainFemale, const Object& man);

// The fade overlay: shown transparent, alpha rises by `amount` per `delay` to black, `atBlack`
// runs, then it falls back and the overlay is hidden. A step of 0 or less covers the way at once.
engine::Routine fade(engine::Ref<engine::Image> overlay, float amount, float delay,
                     std::function<void()> atBlack);

}  // namespace MissionSteps
