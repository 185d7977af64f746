#pragma once
// State-machine animation: an AnimatorController's states play clips of the character's clip
// set; parameters (bool, float, int, trigger) drive transitions with conditions, exit times and
// cross-fades. The controller can be swapped at run time; parameter values are kept, and a
// state of the same full path in the new controller goes on where it was (so a clip whose
// event swaps the controller still plays its later events).

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Animator : public Behaviour {
  public:
    std::string controller;  // content/anim/NAME.controller.json
    std::string clipSet;     // content/anim/NAME.clipset.json
    float speed = 1;

    struct StateInfo {
        std::string fullPath;       // "PunchCombo.Punch1"; empty when there is no state
        double normalizedTime = 0;  // passes 1 at the end of the first pass and goes on
        float length = 0;           // seconds
        bool loop = false;
        bool isName(std::string_view name) const;  // full path or the last part of it
    };

    static void describe(Describe<Animator>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Setting a parameter the controller lacks, or with the wrong type, is logged once and ignored.
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;

    StateInfo currentState() const;  // during a transition: the state being left
    StateInfo nextState() const;     // the state being entered; empty outside a transition
    bool isInTransition() const { return inTransition_; }
    std::string currentStateName() const { return currentState().fullPath; }
    double currentNormalizedTime() const { return currentState().normalizedTime; }

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return ctrl_; }
    void setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> c);
    bool setController(const std::string& name);  // by content name; false if it does not load
    void setClipSet(std::shared_ptr<const ClipSet> set);
    // Jump to a state at once (no cross-fade).
    void play(const std::string& fullPath, double normalizedTime = 0);

    void advance(float dt);  // the animation system's step

  private:
    struct Param {
        AnimatorController::ParamType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        double norm = 0;
        bool fresh = true;
    };
    using ClipPtr = std::shared_ptr<const AnimationClip>;

    void opSetTrigger(const std::string& n) { setTrigger(n); }
    void opResetTrigger(const std::string& n) { resetTrigger(n); }
    Param* param(const std::string& name, AnimatorController::ParamType type, bool writing);
    const Param* lookup(const std::string& name) const;
    void resolveClips();
    void enter(Playing& p, int state, double norm);
    void motionWeights(int state, std::vector<float>& out) const;
    float stateLength(int state) const;
    bool stateLoops(int state) const;
    StateInfo info(const Playing& p) const;
    bool conditionsHold(const AnimatorController::Transition& t, const Playing& p, double prevNorm) const;
    void consumeTriggers(const AnimatorController::Transition& t);
    void step(Playing& p, float dt, float weight, std::vector<const AnimationClip::Event*>& events);

    std::shared_ptr<const AnimatorController> ctrl_;
    std::shared_ptr<const ClipSet> set_;
    std::vector<std::vector<ClipPtr>> clips_;        // per controller state, per motion
    std::unordered_map<std::string, Param> params_;  // node-based: the pointers below hold
    std::vector<Param*> slots_;                      // per controller parameter
    mutable std::set<std::string> warned_;
    Playing current_, next_;
    bool inTransition_ = false;
    float transitionElapsed_ = 0, transitionDuration_ = 0;
    bool loaded_ = false;
    PoseMixer mixer_;
    std::vector<float> weightsScratch_;
};

}  // namespace engine
