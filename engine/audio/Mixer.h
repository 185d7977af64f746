#pragma once
// The real-time part of audio: a fixed set of voices mixed into 48 kHz stereo float.
//
// Threads: start/stop/setPaused/setParams/alive/position/collect are for the main thread;
// render() runs on the device's audio thread (or on the main thread for the null device).
// The main thread queues commands under a mutex that render() only try-locks, so the audio
// thread never waits; render() neither allocates nor frees. A voice's clip is kept alive by the
// main thread until the audio thread has reported the voice ended.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {

class Mixer {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kMaxVoices = 128;

    struct VoiceId {
        uint32_t slot = UINT32_MAX;
        uint32_t gen = 0;
        bool valid() const { return slot != UINT32_MAX; }
    };
    struct Params {
        float gainL = 1;
        float gainR = 1;
        float pitch = 1;
        bool loop = false;
        bool operator==(const Params&) const = default;
    };

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts `clip` at output sample `atSample` (one already past starts at once), from
    // `fromSeconds` into the clip. An invalid id means every voice is busy.
    VoiceId start(std::shared_ptr<const AudioClip> clip, const Params& params, uint64_t atSample = 0,
                  double fromSeconds = 0);
    void stop(VoiceId id, uint64_t atSample = 0);  // at once, or when output reaches atSample
    void setPaused(VoiceId id, bool paused);
    void setParams(VoiceId id, const Params& params);
    bool alive(VoiceId id) const;       // started and not yet ended or stopped
    double position(VoiceId id) const;  // seconds into the clip, as last mixed
    void collect();                     // frees the clips of voices the audio thread has ended
    void fillStreams();                 // decodes ahead for the voices playing streamed clips
    int busyVoices() const;

    void setMasterGain(float g) { master_.store(g, std::memory_order_relaxed); }

    // Adds `frames` stereo frames to nothing: writes them into out (interleaved L, R).
    void render(float* out, int frames);
    uint64_t clock() const { return clock_.load(std::memory_order_acquire); }  // frames rendered
    double clockSeconds() const { return static_cast<double>(clock()) / kSampleRate; }

  private:
    enum class Op : uint8_t { Start, Stop, Pause, Resume, Params };
    struct Command {
        Op op;
        uint32_t slot;
        uint32_t gen;
        const AudioClip* clip;
        AudioStream* stream;
        Params params;
        uint64_t atSample;
        double fromFrame;
    };
    struct Voice {  // audio thread only
        const AudioClip* clip = nullptr;
        AudioStream* stream = nullptr;  // a streamed clip's frames, numbered from streamBase
        int64_t streamBase = 0;
        uint32_t gen = 0;
        bool active = false;
        bool paused = false;
        bool started = false;
        uint64_t atSample = 0;
        uint64_t stopAt = UINT64_MAX;
        double pos = 0;  // in clip frames
        double step = 1;
        float curL = 0, curR = 0;
        Params params;
    };
    struct Slot {  // main thread only
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<AudioStream> stream;
        uint32_t gen = 0;
        bool inUse = false;
    };

    void push(const Command& c);
    void apply(const Command& c);
    void end(uint32_t slot);
    void mixVoice(Voice& v, uint32_t slot, float* out, int frames, uint64_t blockStart);
    template <class Frames>
    bool mixFrames(Voice& v, uint32_t slot, float* out, int n, Frames frames);

    std::mutex queueMutex_;
    std::vector<Command> pending_;  // main thread appends
    std::vector<Command> inbox_;    // audio thread drains; swapped with pending_
    std::array<Voice, kMaxVoices> voices_;
    std::array<Slot, kMaxVoices> slots_;
    std::array<std::atomic<uint32_t>, kMaxVoices> ended_;  // gen of the voice that last ended
    std::array<std::atomic<double>, kMaxVoices> position_;
    std::atomic<uint64_t> clock_{0};
    std::atomic<float> master_{1.0f};
    bool warnedFull_ = false;
};

}  // namespace engine
