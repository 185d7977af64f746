#pragma once
// One clip's playback inside an Animation component: time, speed, weight, layer, wrap mode.

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationState {
  public:
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    double time = 0;  // seconds of play, unwrapped
    float weight = 0;
    int layer = 0;
    bool enabled = false;
    AnimationClip::WrapMode wrapMode = AnimationClip::WrapMode::Once;

    float length() const { return clip ? clip->length : 0; }
    double normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void setNormalizedTime(double t) { time = t * length(); }

  private:
    friend class Animation;
    float targetWeight = 0;
    float fadeRate = 0;  // weight per second towards targetWeight; 0 is at once
    bool stopWhenFaded = false;
    bool fresh = false;  // the next step also passes events at its start time
};

}  // namespace engine
