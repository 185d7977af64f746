/*
 * Connects the mixer to an output device, caches clips by name and updates the sources once a
 * frame. beginFrame refills the streams before it advances the device, so a null device finds
 * decoded data to render. lateFrame takes the listener's pose before the sources sync, because
 * their gains are computed from it. Sources and listeners are held as raw pointers, so each has to
 * be taken out before its component is gone.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/AssetTrim.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#ifndef SW_SOUND_DIR
#define SW_SOUND_DIR ""
#endif

namespace engine {

AudioSystem::AudioSystem(Output output) {
    if (output == Output::Device) {
        std::string error;
        device_ = SdlAudioDevice::open(mixer_, error);
        if (!device_) log("audio: cannot open the sound device (" + error + "); the game runs muted");
    }
    if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_);
    trim_ = AssetTrim::add([this] { AssetTrim::dropUnshared(clips_); });
    if (auto* e = Engine::tryCurrent()) {
        Time::setAudioClock([this] { return mixer_.clockSeconds(); });
        // Starting from the engine's present time keeps the first beginFrame from advancing the
        // device by everything that elapsed earlier.
        lastFrameTime_ = e->time().unscaledTime;
    }
}

AudioSystem::~AudioSystem() {
    AssetTrim::remove(trim_);
    // The installed clock captures this object, so it has to go before the mixer does.
    if (Engine::tryCurrent()) Time::setAudioClock(nullptr);
    device_.reset();  // the callback is done before the mixer and the clips go
}

AudioSystem* AudioSystem::find() {
    auto* e = Engine::tryCurrent();
    return e ? e->system<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::get() {
    if (auto* a = find()) return *a;
    return Engine::current().addSystem<AudioSystem>(Output::Null);
}

NullAudioDevice* AudioSystem::nullDevice() {
    // The static cast holds only while NullAudioDevice is the one device type that reports itself
    // virtual.
    return device_->isVirtual() ? static_cast<NullAudioDevice*>(device_.get()) : nullptr;
}

uint64_t AudioSystem::sampleAt(double audioTime) const {
    // Written as a negation so that NaN gives 0 as well, a sample the mixer treats as already due.
    if (!(audioTime > 0)) return 0;
    return static_cast<uint64_t>(std::llround(audioTime * Mixer::kSampleRate));
}

std::vector<std::string> AudioSystem::searchDirs() {
    std::vector<std::string> dirs;
    // Order is priority: the first folder with a match wins, so this one can override the game's
    // own sounds.
    if (const char* v = std::getenv("STEELWARDEN_SOUNDS"); v && *v) dirs.emplace_back(v);
    dirs.push_back(Paths::content("sounds"));
    if (*SW_SOUND_DIR) dirs.emplace_back(SW_SOUND_DIR);
    return dirs;
}

std::shared_ptr<const AudioClip> AudioSystem::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    namespace fs = std::filesystem;
    std::vector<std::string> tried;
    std::shared_ptr<const AudioClip> found;
    // True means a file was found, even one that failed to load: a broken file ends the search
    // instead of letting a later folder supply the sound.
    auto attempt = [&](const fs::path& base) {
        for (const char* ext : {"", ".ogg", ".wav"}) {
            fs::path p = base;
            // Appends instead of replacing an extension, so "fx/a" is tried as fx/a, fx/a.ogg and
            // fx/a.wav.
            p += ext;
            std::error_code ec;
            if (!fs::is_regular_file(p, ec)) continue;
            std::string error;
            if (auto c = AudioClip::load(p.string(), error)) return found = std::move(c), true;
            log("audio: " + error + "; the sound stays silent");
            return true;
        }
        tried.push_back(base.string());
        return false;
    };
    bool done = false;
    if (fs::path(name).is_absolute()) done = attempt(name);
    for (auto& d : searchDirs())
        if (!done) done = attempt(fs::path(d) / name);
    if (!done) {
        std::string where;
        for (auto& t : tried) where += (where.empty() ? "" : ", ") + t;
        log("audio: no sound \"" + name + "\" (looked for " + where + "); the sound stays silent");
    }
    // A null result is stored too, so a missing sound is not searched for and logged again while
    // its entry stays.
    clips_[name] = found;
    return found;
}

void AudioSystem::setPaused(bool paused) {
    device_->setPaused(paused);
}

void AudioSystem::setMasterVolume(float volume) {
    mixer_.setMasterGain(std::clamp(volume, 0.0f, 1.0f));
}

void AudioSystem::addSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::removeSource(AudioSource* s) {
    std::erase(sources_, s);
}

void AudioSystem::listenerEnabled(AudioListener* l, bool on) {
    // Erasing first moves a listener that is enabled again to the back without listing it twice.
    // When the newest one is disabled, the one enabled before it takes over.
    std::erase(listeners_, l);
    if (on) listeners_.push_back(l);
    updateListener();
}

void AudioSystem::updateListener() {
    if (listeners_.empty()) {
        listenerPose_ = {};
        return;
    }
    auto& t = listeners_.back()->transform();
    listenerPose_ = {t.position(), t.rotation(), true};
}

void AudioSystem::beginFrame() {
    // The whole real frame time, not the capped one the game sees: the clock must not fall behind.
    double now = Time::unscaledTime();
    // Comes before advance, which may render at once and would otherwise find streams short of
    // data.
    mixer_.fillStreams();
    device_->advance(now - lastFrameTime_);
    lastFrameTime_ = now;
}

void AudioSystem::lateFrame() {
    updateListener();
    for (auto* s : sources_)
        if (s->hasVoices()) s->sync();
}

void AudioSystem::endFrame() {
    mixer_.collect();
}

}  // namespace engine
