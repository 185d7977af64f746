/*
 * Plays named clips by keeping one AnimationState for each, with its own time, weight and fade.
 * The play, fade and stop calls only edit these states; advance() then moves them on, hands the
 * enabled ones to the mixer, which writes the pose, and finally sends the clip events that were
 * passed. States are built once, on awake or on first use by name, from the clip set or from
 * setClips().
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"

namespace engine {

void Animation::describe(Describe<Animation>& d) {
    d.field("clipSet", &Animation::clipSet)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically);
    d.op("play", &Animation::opPlay)
        .op("playDefault", &Animation::opPlayDefault)
        .op("crossFade", &Animation::opCrossFade)
        .op("stop", &Animation::opStop);
}

void Animation::ensureStates() {
    // The flag is set before the lookup, so a missing set is not searched for again, and changing
    // clipSet later has no effect. setClips() sets it too, which keeps its clips from being
    // replaced here.
    if (statesBuilt_) return;
    statesBuilt_ = true;
    mixer_.bind(gameObject());
    if (clipSet.empty()) return;
    auto set = ClipSet::find(clipSet);
    if (!set) return;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    for (auto& [n, c] : set->clips) clips.push_back(c);
    std::vector<AnimationState> built;
    for (auto& c : clips) {
        AnimationState s;
        s.name = c->name;
        s.clip = c;
        s.wrapMode = c->wrapMode;
        built.push_back(std::move(s));
    }
    states_ = std::move(built);
}

// Replaces the whole list, so pointers obtained earlier from state() are no longer valid.
void Animation::setClips(const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
    statesBuilt_ = true;
    mixer_.bind(gameObject());
    states_.clear();
    for (auto& c : clips) {
        AnimationState s;
        s.name = c->name;
        s.clip = c;
        s.wrapMode = c->wrapMode;
        states_.push_back(std::move(s));
    }
}

void Animation::awake() {
    ensureStates();
}

void Animation::onEnable() {
    AnimSystem::add(this);
    // Disabling leaves the states untouched. A clip that was playing therefore resumes where it
    // was when the component is enabled again, and the default clip starts only if nothing is
    // playing.
    if (playAutomatically && !clip.empty() && !isPlaying()) play();
}

void Animation::onDisable() {
    AnimSystem::remove(this);
}

AnimationState* Animation::state(const std::string& name) {
    ensureStates();
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Used where a missing name deserves a log line; stop() and rewind() call state() instead and
// ignore it quietly.
AnimationState* Animation::need(const std::string& name) {
    AnimationState* s = state(name);
    if (!s) log("anim: " + gameObject().path() + " has no clip \"" + name + "\"");
    return s;
}

bool Animation::play() {
    if (clip.empty()) return false;
    return play(clip);
}

bool Animation::play(const std::string& name, PlayMode mode) {
    AnimationState* s = need(name);
    if (!s) return false;
    for (auto& o : states_)
        if (&o != s && (mode == PlayMode::StopAll || o.layer == s->layer)) {
            o.enabled = false;
            o.weight = o.targetWeight = 0;
            o.time = 0;
        }
    // A clip that is already running keeps its time: playing it again only restores full weight
    // and cancels a fade-out. Call rewind() as well to restart it.
    if (!s->enabled) {
        s->time = 0;
        s->fresh = true;
    }
    s->enabled = true;
    s->weight = s->targetWeight = 1;
    s->fadeRate = 0;
    s->stopWhenFaded = false;
    return true;
}

bool Animation::crossFade(const std::string& name, float fadeLength, PlayMode mode) {
    // Also keeps the division below away from zero.
    if (fadeLength <= 0) return play(name, mode);
    AnimationState* s = need(name);
    if (!s) return false;
    // Weight change per second. A fade of 0.25 s gives a rate of 4, so a clip at full weight is
    // gone after 0.25 s, but one caught at weight 0.5 after 0.125 s.
    float rate = 1.0f / fadeLength;
    for (auto& o : states_)
        if (&o != s && (mode == PlayMode::StopAll || o.layer == s->layer) && o.enabled) {
            o.targetWeight = 0;
            o.fadeRate = rate;
            o.stopWhenFaded = true;
        }
    if (!s->enabled) {
        s->time = 0;
        s->weight = 0;
        s->fresh = true;
    }
    s->enabled = true;
    s->targetWeight = 1;
    s->fadeRate = rate;
    s->stopWhenFaded = false;
    return true;
}

// Leaves the other clips alone. A clip blended to 0 stays enabled, so its time still advances and
// its events still fire until something stops it.
void Animation::blend(const std::string& name, float target, float fadeLength) {
    AnimationState* s = need(name);
    if (!s) return;
    if (!s->enabled) {
        s->time = 0;
        s->weight = 0;
        s->fresh = true;
    }
    s->enabled = true;
    s->targetWeight = std::max(0.0f, target);
    s->fadeRate = fadeLength > 0 ? 1.0f / fadeLength : 0;
    if (s->fadeRate == 0) s->weight = s->targetWeight;
    s->stopWhenFaded = false;
}

void Animation::stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.weight = s.targetWeight = 0;
        s.time = 0;
    }
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) {
        s->enabled = false;
        s->weight = s->targetWeight = 0;
        s->time = 0;
    }
}

void Animation::rewind(const std::string& name) {
    if (AnimationState* s = state(name)) {
        s->time = 0;
        s->fresh = true;
    }
}

// Being const, this doesn't build the states, so it returns false until they exist.
bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::isPlaying(const std::string& name) const {
    for (auto& s : states_)
        if (s.name == name) return s.enabled;
    return false;
}

// Changes the states and not the shared clips; a later setClips() brings back each clip's own
// mode.
void Animation::setWrapMode(AnimationClip::WrapMode mode) {
    ensureStates();
    for (auto& s : states_) s.wrapMode = mode;
}

void Animation::advance(float dt) {
    using W = AnimationClip::WrapMode;
    // Holds copies, because a handler may call setClips() and release the clip that owns the
    // event.
    struct Pending {
        std::string function;
        Value arg;
        bool upwards;
    };
    std::vector<Pending> events;
    std::vector<const AnimationClip::Event*> crossed;
    order_.clear();
    for (auto& s : states_) {
        if (!s.enabled || !s.clip) continue;
        double before = s.time;
        s.time += double(dt) * s.speed;
        if (s.fadeRate > 0) {
            s.weight = moveTowards(s.weight, s.targetWeight, s.fadeRate * dt);
            if (s.weight == s.targetWeight) s.fadeRate = 0;
        }
        // Leaving here, before events are collected, means a clip fires none in the frame its
        // fade-out ends, and adds nothing to the pose.
        if (s.stopWhenFaded && s.weight <= 0) {
            s.enabled = false;
            s.time = 0;
            s.stopWhenFaded = false;
            continue;
        }
        crossed.clear();
        s.clip->eventsBetween(before, s.time, s.fresh, s.wrapMode, crossed);
        s.fresh = false;
        for (auto* e : crossed) events.push_back({e->function, e->arg, e->upwards});
        order_.push_back(&s);
    }
    // Higher layers go to the mixer first; the stable sort keeps clips of one layer in list order.
    std::stable_sort(order_.begin(), order_.end(),
                     [](const AnimationState* a, const AnimationState* b) { return a->layer > b->layer; });
    mixer_.begin();
    for (const AnimationState* s : order_) {
        bool looping = s->wrapMode == W::Loop;
        mixer_.add(s->clip, s->clip->localTime(s->time, s->wrapMode), looping, s->weight, s->layer);
    }
    mixer_.apply();
    // A clip played once stops when it has run its length (its last pose stays).
    for (auto& s : states_)
        if (s.enabled && s.wrapMode == W::Once && (s.speed >= 0 ? s.time >= s.length() : s.time <= 0)) {
            // Done after the pose is applied, so the end of the clip is still shown: with a length
            // of 1 s, a step from 0.95 to 1.05 writes that pose and then stops. It also precedes
            // event delivery, so a handler that plays the same clip starts it afresh and is not
            // undone here.
            s.enabled = false;
            s.weight = s.targetWeight = 0;
            s.time = 0;
        }
    if (events.empty()) return;
    // Delivered after the pose is written: a handler may play, stop, disable or destroy.
    Ref<Animation> self(this);
    GameObject* target = &gameObject();
    for (auto& e : events) {
        // Destroying this component ends the delivery; merely disabling it does not, and the
        // remaining events still go out.
        if (!self) return;
        if (e.upwards)
            target->sendMessageUpwards(e.function, e.arg, false);
        else
            target->sendMessage(e.function, e.arg, false);
    }
}

}  // namespace engine
