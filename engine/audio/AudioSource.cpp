/*
 * Turns a source's fields into mixer voices and keeps those voices in step with them. One main
 * voice plays the current clip, and a list of extras holds the sounds that overlap it; both are
 * kept as ids, so a voice that has ended simply stops being alive. paramsFor computes gains and
 * pitch when a sound starts and again in sync, which sends a voice only what differs from the
 * parameters it last got. awake has to run first, because it registers the source for those sync
 * calls.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Transform.h"

namespace engine {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clipName)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("panStereo", &AudioSource::panStereo)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    d.op("play", &AudioSource::play)
        .op("pause", &AudioSource::pause)
        .op("resume", &AudioSource::resume)
        .op("stop", &AudioSource::stop);
}

AudioSource::~AudioSource() {
    // onDestroy clears the flag, so this acts only when that did not run. find() is used because
    // get() could create an audio system during teardown.
    if (registered_)
        if (auto* a = AudioSystem::find()) a->removeSource(this);
}

void AudioSource::preload() {
    clip();
}

void AudioSource::awake() {
    AudioSystem::get().addSource(this);
    registered_ = true;
    clip();  // decode while the scene loads, not on the first shot
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
    if (registered_)
        if (auto* a = AudioSystem::find()) a->removeSource(this);
    registered_ = false;
}

std::shared_ptr<const AudioClip> AudioSource::clip() {
    // The name is recorded before the lookup, so one that yields no clip is not looked up again on
    // each call.
    if (clipName != resolved_) {
        resolved_ = clipName;
        clip_ = clipName.empty() ? nullptr : AudioSystem::get().clip(clipName);
    }
    return clip_;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> c) {
    clip_ = std::move(c);
    // Setting both names alike makes the next clip() return this clip instead of resolving its
    // name.
    clipName = resolved_ = clip_ ? clip_->name() : std::string();
}

Mixer::Params AudioSource::paramsFor(float scale, float pitchScale) const {
    float g = mute ? 0.0f : std::max(0.0f, volume) * std::max(0.0f, scale);
    // 2D part: a balance control that leaves the centre at full level on both sides.
    float p2 = std::clamp(panStereo, -1.0f, 1.0f);
    // A pan of 0.5 gives left 0.5 and right 1; a pan of 0 leaves both at 1.
    float l2 = p2 > 0 ? 1 - p2 : 1.0f;
    float r2 = p2 < 0 ? 1 + p2 : 1.0f;
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float l = l2, r = r2;
    const auto* sys = AudioSystem::find();
    if (blend > 0 && sys && sys->listener().present) {
        const auto& ear = sys->listener();
        // Turned into the listener's own axes, where a positive x lowers the left gain and a
        // negative x the right.
        Vec3 rel = ear.rotation.inverse() * (transform().position() - ear.position);
        float d = rel.length();
        float lo = std::max(1e-4f, minDistance);
        // With distances 1 and 500, a source 4 away gets 0.25 and one 1000 away gets 0.002, since
        // the clamp stops at 500. The inner max keeps the clamp's bounds in order when maxDistance
        // is below minDistance.
        float att = lo / std::clamp(d, lo, std::max(lo, maxDistance));
        float pan = d > 1e-4f ? std::clamp(rel.x / d, -1.0f, 1.0f) : 0.0f;
        constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
        // At pan 1 the left gain falls to about 0 while the right stays at att; at pan 0 both
        // equal att.
        float l3 = att * std::cos(std::max(0.0f, pan) * kHalfPi);
        float r3 = att * std::cos(std::max(0.0f, -pan) * kHalfPi);
        l = l2 + (l3 - l2) * blend;
        r = r2 + (r3 - r2) * blend;
    }
    Mixer::Params out;
    out.gainL = g * l;
    out.gainR = g * r;
    out.pitch = std::max(0.0f, pitch) * std::max(0.0f, pitchScale);
    out.loop = loop;
    return out;
}

void AudioSource::startMain(uint64_t atSample) {
    auto c = clip();
    if (!c) return;
    auto& mixer = AudioSystem::get().mixer();
    mainSent_ = paramsFor(1, 1);
    main_ = mixer.start(c, mainSent_, atSample);
    paused_ = false;
}

void AudioSource::retireMain(uint64_t stopAt) {
    if (!main_.valid()) return;
    auto& mixer = AudioSystem::get().mixer();
    // Zero stops the voice at once. Otherwise it moves to the extras with its stop sample, which
    // frees main_ for the next sound while stop() and sync() still reach the old one.
    if (stopAt == 0 || !mixer.alive(main_)) {
        mixer.stop(main_);
    } else {
        mixer.stop(main_, stopAt);
        // The mixer skips paused voices, so a paused one would not get to its stop sample.
        if (paused_) mixer.setPaused(main_, false);
        extra_.push_back({main_, 1, 1, mainSent_});
    }
    main_ = {};
    paused_ = false;
}

void AudioSource::play() {
    if (paused_) stop();
    retireMain(0);
    startMain(0);
}

void AudioSource::playScheduled(double audioTime) {
    uint64_t at = AudioSystem::get().sampleAt(audioTime);
    if (paused_) stop();
    // With a time still ahead, the old voice ends on the very sample where the new one begins,
    // leaving neither gap nor overlap.
    retireMain(at);
    startMain(at);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale, float pitchScale) {
    if (!c) return;
    Mixer::Params p = paramsFor(volumeScale, pitchScale);
    // A one-shot has to end by itself: the caller gets no id to stop it with.
    p.loop = false;
    auto id = AudioSystem::get().mixer().start(std::move(c), p);
    if (id.valid()) extra_.push_back({id, volumeScale, pitchScale, p});
}

void AudioSource::pause() {
    auto* sys = AudioSystem::find();
    if (!sys) return;
    if (sys->mixer().alive(main_)) {
        sys->mixer().setPaused(main_, true);
        // Set only when a voice was alive, so pausing a silent source does not mark it paused.
        paused_ = true;
    }
    for (auto& e : extra_)
        if (sys->mixer().alive(e.id)) {
            sys->mixer().setPaused(e.id, true);
            paused_ = true;
        }
}

void AudioSource::resume() {
    auto* sys = AudioSystem::find();
    if (!sys) return;
    if (paused_) sys->mixer().setPaused(main_, false);
    paused_ = false;
    for (auto& e : extra_) sys->mixer().setPaused(e.id, false);
}

void AudioSource::stop() {
    auto* sys = AudioSystem::find();
    if (!sys) return;
    sys->mixer().stop(main_);
    for (auto& e : extra_) sys->mixer().stop(e.id);
    main_ = {};
    extra_.clear();
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    auto* sys = AudioSystem::find();
    if (!sys) return false;
    if (paused_) return false;
    if (sys->mixer().alive(main_)) return true;
    return std::any_of(extra_.begin(), extra_.end(),
                       [&](const Extra& e) { return sys->mixer().alive(e.id); });
}

double AudioSource::time() const {
    auto* sys = AudioSystem::find();
    return sys ? sys->mixer().position(main_) : 0.0;
}

void AudioSource::sync() {
    auto& mixer = AudioSystem::get().mixer();
    if (main_.valid()) {
        if (!mixer.alive(main_))
            main_ = {};
        else if (auto p = paramsFor(1, 1); !(p == mainSent_)) {
            mixer.setParams(main_, p);
            mainSent_ = p;
        }
    }
    // Dropping ended ids lets hasVoices() turn false, and the audio system then skips this source.
    std::erase_if(extra_, [&](const Extra& e) { return !mixer.alive(e.id); });
    for (auto& e : extra_) {
        auto p = paramsFor(e.scale, e.pitchScale);
        // An extra keeps the loop flag it was started with: a one-shot stays unlooped, and a
        // retired main sound is not cut short by a change of the field.
        p.loop = e.sent.loop;
        if (!(p == e.sent)) {
            mixer.setParams(e.id, p);
            e.sent = p;
        }
    }
}

}  // namespace engine
