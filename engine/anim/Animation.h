#pragma once
// Clip animation: plays the clips of a clip set by name on this object's model or parts.
// play() starts a clip at once and stops the others of its layer; crossFade() fades it in
// (0.3 s unless told) while the others of its layer fade out and stop. Clip events call an
// operation by name on this object's components when play passes their time.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Animation : public Behaviour {
  public:
    std::string clipSet;  // content/anim/NAME.clipset.json
    std::string clip;     // the default clip
    bool playAutomatically = true;

    static constexpr float kDefaultFade = 0.3f;

    static void describe(Describe<Animation>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    bool play();  // the default clip
    // Which other clips a play or cross-fade stops: those on the clip's own layer, or every clip
    // on every layer (a weapon snapping back to its ready pose drops its pull and fire clips too).
    enum class PlayMode { StopSameLayer, StopAll };
    bool play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    bool crossFade(const std::string& name, float fadeLength = kDefaultFade,
                   PlayMode mode = PlayMode::StopSameLayer);
    void blend(const std::string& name, float targetWeight, float fadeLength = kDefaultFade);
    void stop();
    void stop(const std::string& name);
    void rewind(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    void setWrapMode(AnimationClip::WrapMode mode);  // every clip of this component

    AnimationState* state(const std::string& name);
    const std::vector<AnimationState>& states() const { return states_; }
    // Use clips of another set, or clips built in code (tests, tools); playback restarts.
    void setClips(const std::vector<std::shared_ptr<const AnimationClip>>& clips);

    void advance(float dt);  // the animation system's step

  private:
    void opPlay(const std::string& name) { play(name); }
    void opCrossFade(const std::string& name) { crossFade(name); }
    void opStop() { stop(); }
    void opPlayDefault() { play(); }
    AnimationState* need(const std::string& name);
    void ensureStates();

    std::vector<AnimationState> states_;
    bool statesBuilt_ = false;
    PoseMixer mixer_;
    std::vector<const AnimationState*> order_;
};

}  // namespace engine
