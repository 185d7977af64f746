#pragma once
// The engine's audio service: the mixer, its device, the clip cache, the sources that play and
// the listener. It installs the audio clock into Time (seconds of output mixed so far).
//
// Per frame: beginFrame advances the null device's virtual clock by the real frame time (so
// headless audio time equals the unscaled game clock), lateFrame moves 3D voices to where
// their sources and the listener ended up, endFrame frees voices that finished.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class AudioListener;
class AudioSource;
class NullAudioDevice;

class AudioSystem : public System {
  public:
    enum class Output { Null, Device };
    // Device falls back to the null device, with a log line, when no sound card opens.
    explicit AudioSystem(Output output);
    ~AudioSystem() override;

    // The running engine's audio; a null-device one is installed on first use when the
    // application installed none (tests that never asked for audio still get working sources).
    static AudioSystem& get();
    static AudioSystem* find();

    Mixer& mixer() { return mixer_; }
    bool isVirtual() const { return device_->isVirtual(); }
    NullAudioDevice* nullDevice();  // the virtual device, or null when a sound card plays
    double time() const { return mixer_.clockSeconds(); }
    uint64_t sampleAt(double audioTime) const;

    // A clip by name ("fx/button_click", extension optional), decoded once and kept. A clip that
    // cannot be found or read is logged once and stays silent.
    std::shared_ptr<const AudioClip> clip(const std::string& name);
    static std::vector<std::string> searchDirs();

    void setPaused(bool paused);  // silence and stop the clock (application in background)
    void setMasterVolume(float volume);

    struct Pose {
        Vec3 position{};
        Quat rotation{};
        bool present = false;
    };
    const Pose& listener() const { return listenerPose_; }

    void beginFrame() override;
    void lateFrame() override;
    void endFrame() override;
    FrameOrder order() const override { return FrameOrder::Audio; }

    // Used by the components.
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);
    void listenerEnabled(AudioListener* l, bool on);

  private:
    void updateListener();

    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    int trim_ = 0;  // AssetTrim: clips no source or voice holds go at a scene change
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the newest enabled one hears
    Pose listenerPose_;
    double lastFrameTime_ = 0;
};

}  // namespace engine
