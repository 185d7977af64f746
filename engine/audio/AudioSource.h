#pragma once
// A sound emitter on an object. Fields are content and may be changed at any time; playing
// voices take the new volume, pitch, loop and position at the end of the frame.
//
// play() restarts the clip from the start; pause() keeps the position and resume() goes on from
// it; playScheduled(t) starts on the output sample of audio-clock time t (Time::audioTime()),
// letting the sound already playing run until then; playOneShot() overlaps the clip with what
// the source plays, at its own volume scale and pitch factor, following the source's volume,
// pitch and position. isPlaying() covers the main sound and the one-shots, paused ones excepted.
// Disabling the source stops it.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
  public:
    std::string clipName;  // "clip" in content: a name AudioSystem::clip resolves
    float volume = 1;      // 0 to 1
    float pitch = 1;       // playback rate factor, 0 or more
    bool loop = false;
    bool playOnAwake = false;  // play whenever the source becomes enabled
    bool mute = false;
    float spatialBlend = 0;   // 0 plain stereo, 1 fully placed in 3D
    float panStereo = 0;      // -1 left to 1 right, for the 2D part
    float minDistance = 1;    // full volume up to here, then falling as minDistance / distance
    float maxDistance = 500;  // no further fall beyond here

    static void describe(Describe<AudioSource>& d);
    ~AudioSource() override;

    void preload() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    std::shared_ptr<const AudioClip> clip();
    void setClip(std::shared_ptr<const AudioClip> clip);

    void play();
    void playScheduled(double audioTime);
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1, float pitchScale = 1);
    void pause();
    void resume();
    void stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    double time() const;  // seconds into the main sound's clip

    void sync();  // push changed fields to the playing voices; the audio system calls it each frame
    bool hasVoices() const { return main_.valid() || !extra_.empty(); }

  private:
    struct Extra {
        Mixer::VoiceId id;
        float scale;
        float pitchScale;
        Mixer::Params sent;
    };
    Mixer::Params paramsFor(float scale, float pitchScale) const;
    void startMain(uint64_t atSample);
    void retireMain(uint64_t stopAt);

    std::shared_ptr<const AudioClip> clip_;
    std::string resolved_;  // clipName that clip_ was resolved from
    Mixer::VoiceId main_;
    Mixer::Params mainSent_;
    std::vector<Extra> extra_;  // one-shots and sounds a scheduled play lets finish
    bool paused_ = false;
    bool registered_ = false;
};

}  // namespace engine
