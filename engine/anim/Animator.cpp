/*
 * Runs a state machine over animation clips: advance moves the playing states forward, picks at
 * most one transition, mixes the resulting pose and then sends the events that were passed. A
 * controller supplies states, parameters and transitions, and a clip set supplies the clips that
 * its motions name. Two tables follow the controller's order and must be rebuilt when it changes:
 * slots_, which points at the parameter values in params_, and clips_, indexed by state and then
 * motion. Playback position is kept as passes of a state, not seconds, so it survives a change of
 * clips.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using PT = AnimatorController::ParamType;
using Mode = AnimatorController::Mode;

// Stands in for clips that cannot be found, so entries of clips_ need no null check. It has no
// tracks, and its length of 1 lets a state still take time and reach its exit time.
std::shared_ptr<const AnimationClip> placeholderClip() {
    static auto clip = [] {
        auto c = std::make_shared<AnimationClip>();
        c->name = "(missing)";
        c->length = 1;
        return c;
    }();
    return clip;
}

AnimationClip::WrapMode stateWrap(const AnimationClip& c) {
    // In a state machine a clip that does not loop holds its last pose while the state lasts.
    using W = AnimationClip::WrapMode;
    return c.wrapMode == W::Loop || c.wrapMode == W::PingPong ? c.wrapMode : W::ClampForever;
}

}  // namespace

// Accepts the full path or the part after its last dot: "Base.Sub.Run" answers to itself and to
// "Run", but not to "Sub.Run".
bool Animator::StateInfo::isName(std::string_view n) const {
    if (fullPath == n) return true;
    auto dot = fullPath.rfind('.');
    return dot != std::string::npos && std::string_view(fullPath).substr(dot + 1) == n;
}

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller)
        .field("clipSet", &Animator::clipSet)
        .field("speed", &Animator::speed);
    d.op("setTrigger", &Animator::opSetTrigger).op("resetTrigger", &Animator::opResetTrigger);
}

void Animator::awake() {
    if (loaded_) return;
    loaded_ = true;
    mixer_.bind(gameObject());
    // The clip set must be in place before setController, which resolves the motions against it.
    if (!clipSet.empty()) set_ = ClipSet::find(clipSet);
    if (!controller.empty()) setController(controller);
}

void Animator::onEnable() {
    AnimSystem::add(this);
}
void Animator::onDisable() {
    AnimSystem::remove(this);
}

// An unknown name returns false and leaves the present controller running.
bool Animator::setController(const std::string& name) {
    auto c = AnimatorController::find(name);
    if (!c) return false;
    setRuntimeAnimatorController(c);
    return true;
}

// The playing state and its position are untouched; only the clips behind it are replaced.
void Animator::setClipSet(std::shared_ptr<const ClipSet> set) {
    set_ = std::move(set);
    mixer_.bind(gameObject());
    resolveClips();
}

// Swaps controllers while keeping what still applies: parameter values of the same name and type,
// and the current state if the new controller has one with the same full path.
void Animator::setRuntimeAnimatorController(std::shared_ptr<const AnimatorController> c) {
    // A transition cannot be carried over, so it is finished early at its target.
    if (inTransition_) {
        current_ = next_;
        inTransition_ = false;
    }
    // Taken as a path before ctrl_ is replaced, because state indices mean nothing in another
    // controller.
    std::string keep = ctrl_ && current_.state >= 0 ? ctrl_->states[size_t(current_.state)].fullPath : "";
    ctrl_ = std::move(c);
    slots_.clear();
    if (!ctrl_) {
        current_ = {};
        return;
    }
    for (auto& p : ctrl_->parameters) {
        // A value is reset to the default only when the name is new or its type has changed.
        // Entries the new controller does not declare stay in params_, and lookup hides them.
        auto it = params_.find(p.name);
        if (it == params_.end() || it->second.type != p.type)
            it = params_.insert_or_assign(p.name, Param{p.type, p.defaultFloat, p.defaultInt, p.defaultBool})
                     .first;
        slots_.push_back(&it->second);
    }
    resolveClips();
    int same = keep.empty() ? -1 : ctrl_->findState(keep);
    if (same >= 0)
        current_.state = same;  // keeps its time and the events already passed
    else
        enter(current_, ctrl_->defaultState, 0);
}

// Fills clips_ in step with the controller's states and motions. Each missing clip name is logged
// once, and only when a clip set exists to be missing from.
void Animator::resolveClips() {
    clips_.clear();
    if (!ctrl_) return;
    for (auto& s : ctrl_->states) {
        std::vector<ClipPtr> list;
        for (auto& m : s.motions) {
            ClipPtr c = set_ ? set_->clip(m.clip) : nullptr;
            if (!c) {
                std::string key = "clip:" + m.clip;
                if (set_ && warned_.insert(key).second)
                    log("anim: " + gameObject().path() + ": clip \"" + m.clip + "\" of controller " +
                        ctrl_->name + " is not in clip set " + set_->name);
                c = placeholderClip();
            }
            list.push_back(c);
        }
        clips_.push_back(std::move(list));
    }
}

// Position counts passes, so 0.5 is halfway through the first. The fresh flag makes the next event
// step include events exactly at the starting point.
void Animator::enter(Playing& p, int state, double norm) {
    p.state = state;
    p.norm = norm;
    p.fresh = true;
}

// Jumps at once and drops a running transition. An unknown state is logged and changes nothing.
void Animator::play(const std::string& fullPath, double normalizedTime) {
    if (!ctrl_) return;
    int s = ctrl_->findState(fullPath);
    if (s < 0) {
        log("anim: " + gameObject().path() + ": no state \"" + fullPath + "\" in controller " + ctrl_->name);
        return;
    }
    inTransition_ = false;
    enter(current_, s, normalizedTime);
}

// The quiet lookup behind the getters: a name the current controller does not declare gives null,
// and the getter then returns false or 0 without logging.
const Animator::Param* Animator::lookup(const std::string& name) const {
    auto it = params_.find(name);
    if (it == params_.end() || !ctrl_ || ctrl_->findParameter(name) < 0) return nullptr;
    return &it->second;
}

// The lookup behind the setters, which warns once per name about a missing parameter or a wrong
// type. A trigger may pass as a bool for reading but not for writing, so setBool cannot set one.
Animator::Param* Animator::param(const std::string& name, PT type, bool writing) {
    int index = ctrl_ ? ctrl_->findParameter(name) : -1;
    if (index < 0) {
        if (warned_.insert("param:" + name).second)
            log("anim: " + gameObject().path() + ": parameter \"" + name + "\" does not exist" +
                (ctrl_ ? " in controller " + ctrl_->name : " (no controller)"));
        return nullptr;
    }
    Param* p = slots_[size_t(index)];
    bool fits = p->type == type || (type == PT::Bool && p->type == PT::Trigger && !writing);
    if (!fits) {
        if (warned_.insert("type:" + name).second)
            log("anim: " + gameObject().path() + ": parameter \"" + name + "\" is a " +
                AnimatorController::typeName(p->type) + ", not a " + AnimatorController::typeName(type));
        return nullptr;
    }
    return p;
}

void Animator::setBool(const std::string& n, bool v) {
    if (Param* p = param(n, PT::Bool, true)) p->b = v;
}
void Animator::setFloat(const std::string& n, float v) {
    if (Param* p = param(n, PT::Float, true)) p->f = v;
}
void Animator::setInteger(const std::string& n, int v) {
    if (Param* p = param(n, PT::Int, true)) p->i = v;
}
// Stays set until a transition that tests it fires or resetTrigger clears it.
void Animator::setTrigger(const std::string& n) {
    if (Param* p = param(n, PT::Trigger, true)) p->b = true;
}
void Animator::resetTrigger(const std::string& n) {
    if (Param* p = param(n, PT::Trigger, true)) p->b = false;
}
bool Animator::getBool(const std::string& n) const {
    const Param* p = lookup(n);
    return p && p->b;
}
float Animator::getFloat(const std::string& n) const {
    const Param* p = lookup(n);
    return p ? p->f : 0;
}
int Animator::getInteger(const std::string& n) const {
    const Param* p = lookup(n);
    return p ? p->i : 0;
}

// Gives each motion its share of the state, with at most two above zero. Needs at least one motion
// and thresholds in rising order.
void Animator::motionWeights(int state, std::vector<float>& out) const {
    const auto& s = ctrl_->states[size_t(state)];
    out.assign(s.motions.size(), 0);
    if (s.motions.size() == 1 || s.blendParameter < 0) {
        out[0] = 1;
        return;
    }
    float v = slots_[size_t(s.blendParameter)]->f;
    const auto& m = s.motions;
    if (v <= m.front().threshold) {
        out.front() = 1;
        return;
    }
    if (v >= m.back().threshold) {
        out.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < m.size(); ++i)
        if (v <= m[i + 1].threshold) {
            // With thresholds 0, 2 and 6, a value of 3 falls in the second gap: u = 1/4, so the
            // weights are 0, 0.75 and 0.25.
            float span = m[i + 1].threshold - m[i].threshold;
            float u = span > 0 ? (v - m[i].threshold) / span : 1;
            out[i] = 1 - u;
            out[i + 1] = u;
            return;
        }
}

// Lengths are averaged by blend weight, so clips of 1 and 0.6 seconds at 0.75 and 0.25 make a pass
// of 0.9 seconds.
float Animator::stateLength(int state) const {
    std::vector<float> w;
    motionWeights(state, w);
    float len = 0;
    for (size_t i = 0; i < w.size(); ++i) len += w[i] * clips_[size_t(state)][i]->length;
    return len;
}

// The first motion speaks for the whole state, whatever the blend.
bool Animator::stateLoops(int state) const {
    auto& c = clips_[size_t(state)].front();
    return c->wrapMode == AnimationClip::WrapMode::Loop || c->wrapMode == AnimationClip::WrapMode::PingPong;
}

Animator::StateInfo Animator::info(const Playing& p) const {
    StateInfo s;
    if (!ctrl_ || p.state < 0) return s;
    s.fullPath = ctrl_->states[size_t(p.state)].fullPath;
    s.normalizedTime = p.norm;
    s.length = stateLength(p.state);
    s.loop = stateLoops(p.state);
    return s;
}

Animator::StateInfo Animator::currentState() const {
    return info(current_);
}
Animator::StateInfo Animator::nextState() const {
    return inTransition_ ? info(next_) : StateInfo{};
}

// The exit time and all conditions must hold together; a transition with neither is ready at once.
// prev is the position before this step.
bool Animator::conditionsHold(const AnimatorController::Transition& t, const Playing& p, double prev) const {
    if (t.hasExitTime) {
        double e = t.exitTime;
        if (e < 1) {
            // Below 1 the exit time comes round again on every pass.
            e += std::floor(prev);
            if (e <= prev) e += 1;
        }
        // Half-open like the event interval, so two steps in a row cannot both claim the same
        // point. A state that stands still or runs backwards does not pass it.
        if (!(prev < e && e <= p.norm)) return false;
    }
    for (auto& c : t.conditions) {
        const Param& v = *slots_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v.b;
                break;
            case Mode::IfNot:
                ok = !v.b;
                break;
            case Mode::Greater:
                ok = (v.type == PT::Int ? float(v.i) : v.f) > c.threshold;
                break;
            case Mode::Less:
                ok = (v.type == PT::Int ? float(v.i) : v.f) < c.threshold;
                break;
            case Mode::Equals:
                ok = float(v.i) == c.threshold;
                break;
            case Mode::NotEqual:
                ok = float(v.i) != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition that fires, so a trigger tested by a transition that was turned
// down stays set.
void Animator::consumeTriggers(const AnimatorController::Transition& t) {
    for (auto& c : t.conditions)
        if (slots_[size_t(c.parameter)]->type == PT::Trigger) slots_[size_t(c.parameter)]->b = false;
}

// Moves one playing state by dt and collects the events it passed. The weight only decides whether
// events count; it does not scale the movement.
void Animator::step(Playing& p, float dt, float weight, std::vector<const AnimationClip::Event*>& events) {
    const auto& st = ctrl_->states[size_t(p.state)];
    motionWeights(p.state, weightsScratch_);
    float len = 0;
    for (size_t i = 0; i < weightsScratch_.size(); ++i)
        len += weightsScratch_[i] * clips_[size_t(p.state)][i]->length;
    double before = p.norm;
    // Seconds become passes: 0.1 seconds in a state of 2 seconds adds 0.05. The lower bound on len
    // keeps a state of zero length from dividing by zero.
    p.norm += double(dt) * st.speed / std::max(len, 1e-3f);
    // Leaves fresh set, so the starting events are still due when the state first carries weight.
    if (weight <= 0) return;
    for (size_t i = 0; i < weightsScratch_.size(); ++i) {
        if (weightsScratch_[i] <= 0) continue;
        const auto& c = *clips_[size_t(p.state)][i];
        // Each blended clip runs at the same fraction of its own length, so the position is turned
        // into that clip's seconds here.
        c.eventsBetween(before * c.length, p.norm * c.length, p.fresh, stateWrap(c), events);
    }
    p.fresh = false;
}

// One step in fixed order: advance time, settle transitions, mix the pose, deliver events.
// Transitions are chosen only while none is running, so one cannot interrupt another.
void Animator::advance(float dt) {
    if (!ctrl_ || current_.state < 0) return;
    float d = dt * speed;
    std::vector<const AnimationClip::Event*> events;
    float wNext =
        inTransition_ && transitionDuration_ > 0 ? clamp01(transitionElapsed_ / transitionDuration_) : 0;
    double prev = current_.norm;
    step(current_, d, 1 - wNext, events);
    if (inTransition_) {
        // On the first step of a transition the incoming weight is still 0; the tiny minimum gets
        // its starting events through step.
        step(next_, d, std::max(wNext, 1e-6f), events);
        transitionElapsed_ += d;
        if (transitionElapsed_ >= transitionDuration_) {
            // The target takes over with the position it reached during the blend, not from its
            // start.
            current_ = next_;
            inTransition_ = false;
        }
    } else {
        const AnimatorController::Transition* fire = nullptr;
        // Transitions from any state are tried before the state's own, and in both lists the first
        // that holds wins.
        for (auto& t : ctrl_->anyState) {
            // Without this, a condition that stays true would restart the state again and again.
            if (t.target == current_.state && !t.canTransitionToSelf) continue;
            if (conditionsHold(t, current_, prev)) {
                fire = &t;
                break;
            }
        }
        if (!fire)
            for (auto& t : ctrl_->states[size_t(current_.state)].transitions)
                if (conditionsHold(t, current_, prev)) {
                    fire = &t;
                    break;
                }
        if (fire) {
            consumeTriggers(*fire);
            // With no duration the state is cut in directly and already shows in this step's pose;
            // its events begin with the next step.
            if (fire->duration <= 0) {
                enter(current_, fire->target, fire->offset);
            } else {
                enter(next_, fire->target, fire->offset);
                inTransition_ = true;
                transitionElapsed_ = 0;
                transitionDuration_ = fire->duration;
            }
        }
    }

    mixer_.begin();
    // Worked out again because the code above may have started, advanced or ended a transition.
    // The duration is above zero whenever one is running.
    float w = inTransition_ ? clamp01(transitionElapsed_ / transitionDuration_) : 0;
    auto add = [&](const Playing& p, float weight) {
        if (weight <= 0) return;
        motionWeights(p.state, weightsScratch_);
        for (size_t i = 0; i < weightsScratch_.size(); ++i) {
            // Motion share times state share: 0.75 of a state at 0.4 enters the mixer as 0.3.
            float mw = weightsScratch_[i] * weight;
            if (mw <= 0) continue;
            const auto& c = clips_[size_t(p.state)][i];
            auto wrap = stateWrap(*c);
            // Only Loop is passed as looping, since a ping-pong clip turns round at its end and
            // must not blend from the last key to the first.
            mixer_.add(c, c->localTime(p.norm * c->length, wrap), wrap == AnimationClip::WrapMode::Loop, mw,
                       0);
        }
    };
    add(current_, 1 - w);
    if (inTransition_) add(next_, w);
    mixer_.apply();

    if (events.empty()) return;
    // Copied before delivery: a handler may swap the controller or destroy this object.
    struct Call {
        std::string function;
        Value arg;
    };
    // The collected pointers lead into clips held through clips_, which a controller or clip set
    // change empties, so names and arguments are copied.
    std::vector<Call> calls;
    calls.reserve(events.size());
    for (auto* e : events) calls.push_back({e->function, e->arg});
    // Checked before each message; the loop otherwise uses only locals, so no member is read after
    // a handler has run.
    Ref<Animator> self(this);
    GameObject* target = &gameObject();
    for (auto& c : calls) {
        if (!self) return;
        target->sendMessage(c.function, c.arg, false);
    }
}

}  // namespace engine
