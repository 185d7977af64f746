/*
 * Mixes voices into interleaved stereo floats, with the state split so that render can run on
 * another thread than the callers. The calling side owns slots_: it picks a slot, keeps the clip
 * and stream alive there and queues commands. render owns voices_, applies the commands and adds
 * up the sound, reporting back through atomics: ended generations, positions and the clock.
 * collect frees a slot only after its generation has ended, which keeps the raw pointers in an
 * active voice valid.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Scales 16-bit samples to the range from -1 to just under 1.
constexpr float kInv16 = 1.0f / 32768.0f;
constexpr size_t kQueueReserve = 1024;
}  // namespace

Mixer::Mixer() {
    // render swaps the two buffers, so both are reserved; up to 1024 queued commands then need no
    // allocation under the lock.
    pending_.reserve(kQueueReserve);
    inbox_.reserve(kQueueReserve);
    for (auto& e : ended_) e.store(0, std::memory_order_relaxed);
    for (auto& p : position_) p.store(0, std::memory_order_relaxed);
}

void Mixer::push(const Command& c) {
    std::lock_guard lock(queueMutex_);
    pending_.push_back(c);
}

Mixer::VoiceId Mixer::start(std::shared_ptr<const AudioClip> clip, const Params& params, uint64_t atSample,
                            double fromSeconds) {
    // A clip without frames would leave the loop wrap dividing by a length of zero.
    if (!clip || clip->frames() == 0) return {};
    for (uint32_t i = 0; i < kMaxVoices; ++i) {
        Slot& s = slots_[i];
        if (s.inUse) continue;
        double fromFrame = std::clamp(fromSeconds, 0.0, clip->length()) * clip->sampleRate();
        std::unique_ptr<AudioStream> stream;
        // The stream opens before the slot is claimed, so a failure leaves the slot free.
        if (clip->streamed()) {
            std::string error;
            stream = AudioStream::open(clip->encoded(), static_cast<int64_t>(fromFrame), error);
            if (!stream) {
                log("audio: " + clip->name() + ": " + error + "; the sound stays silent");
                return {};
            }
        }
        s.inUse = true;
        // The new generation makes ids from the slot's earlier sounds dead, so an old handle
        // cannot stop the new sound.
        ++s.gen;
        if (s.gen == 0) ++s.gen;  // 0 means "never ended" in ended_
        // Fetched before the move empties clip. Commands carry raw pointers, so the rendering side
        // does not release a clip or stream itself.
        const AudioClip* raw = clip.get();
        s.clip = std::move(clip);
        s.stream = std::move(stream);
        position_[i].store(fromSeconds, std::memory_order_relaxed);
        push({Op::Start, i, s.gen, raw, s.stream.get(), params, atSample, fromFrame});
        warnedFull_ = false;
        return {i, s.gen};
    }
    // Logged once until a start succeeds again, not for each sound skipped.
    if (!warnedFull_) log("audio: all " + std::to_string(kMaxVoices) + " voices are busy; sound skipped");
    warnedFull_ = true;
    return {};
}

void Mixer::stop(VoiceId id, uint64_t atSample) {
    if (alive(id)) push({Op::Stop, id.slot, id.gen, nullptr, nullptr, {}, atSample, 0});
}

void Mixer::setPaused(VoiceId id, bool paused) {
    if (alive(id)) push({paused ? Op::Pause : Op::Resume, id.slot, id.gen, nullptr, nullptr, {}, 0, 0});
}

void Mixer::setParams(VoiceId id, const Params& params) {
    if (alive(id)) push({Op::Params, id.slot, id.gen, nullptr, nullptr, params, 0, 0});
}

bool Mixer::alive(VoiceId id) const {
    if (!id.valid() || id.slot >= kMaxVoices) return false;
    const Slot& s = slots_[id.slot];
    // Comparing with ended_ makes a finished voice dead right away, before collect has freed its
    // slot.
    return s.inUse && s.gen == id.gen && ended_[id.slot].load(std::memory_order_acquire) != id.gen;
}

double Mixer::position(VoiceId id) const {
    // Unlike alive, this still answers for an ended voice, with its last stored position, until
    // the slot is reused.
    if (!id.valid() || id.slot >= kMaxVoices || slots_[id.slot].gen != id.gen) return 0;
    return position_[id.slot].load(std::memory_order_relaxed);
}

void Mixer::collect() {
    for (uint32_t i = 0; i < kMaxVoices; ++i) {
        Slot& s = slots_[i];
        // Acquire pairs with the release in end(), which clears the voice's pointers first, so
        // nothing reads the clip or stream once this matches.
        if (s.inUse && ended_[i].load(std::memory_order_acquire) == s.gen) {
            s.inUse = false;
            s.clip.reset();
            s.stream.reset();
        }
    }
}

void Mixer::fillStreams() {
    for (auto& s : slots_)
        if (s.inUse && s.stream) s.stream->fill();
}

int Mixer::busyVoices() const {
    int n = 0;
    for (auto& s : slots_) n += s.inUse ? 1 : 0;
    return n;
}

void Mixer::end(uint32_t slot) {
    Voice& v = voices_[slot];
    v.active = false;
    v.clip = nullptr;
    v.stream = nullptr;
    ended_[slot].store(v.gen, std::memory_order_release);
}

void Mixer::apply(const Command& c) {
    Voice& v = voices_[c.slot];
    if (c.op == Op::Start) {
        v = Voice{};
        v.clip = c.clip;
        v.stream = c.stream;
        v.streamBase = 0;
        v.gen = c.gen;
        v.active = true;
        v.atSample = c.atSample;
        v.pos = c.fromFrame;
        v.params = c.params;
        v.curL = c.params.gainL;  // no ramp-in: a scheduled sound starts exactly on its sample
        v.curR = c.params.gainR;
        return;
    }
    // Drops commands that arrive after the voice ended or that were meant for another generation
    // in the slot.
    if (!v.active || v.gen != c.gen) return;
    switch (c.op) {
        case Op::Stop:
            // A stop that is due ends the voice now. Of several future ones the earliest counts:
            // 9000 followed by 5000 stops at 5000.
            if (c.atSample > clock_.load(std::memory_order_relaxed))
                v.stopAt = std::min(v.stopAt, c.atSample);
            else
                end(c.slot);
            break;
        case Op::Pause:
            v.paused = true;
            break;
        case Op::Resume:
            v.paused = false;
            break;
        case Op::Params:
            v.params = c.params;
            break;
        case Op::Start:
            break;
    }
}

void Mixer::mixVoice(Voice& v, uint32_t slot, float* out, int frames, uint64_t blockStart) {
    const AudioClip& clip = *v.clip;
    int offset = 0;
    if (!v.started) {
        // With a block of 512 frames from 1000, a start at 1200 gives offset 200, while one at
        // 1512 waits for the next block. A start already past begins at offset 0.
        if (v.atSample >= blockStart + static_cast<uint64_t>(frames)) return;
        if (v.atSample > blockStart) offset = static_cast<int>(v.atSample - blockStart);
        v.started = true;
    }
    const int64_t len = clip.frames();
    int last = frames;  // mix frames [offset, last)
    bool stopping = false;
    if (v.stopAt < blockStart + static_cast<uint64_t>(frames)) {
        // In a block from 1000, a stop at 1300 mixes up to frame 300. A stop at or before the
        // start leaves n at 0, and the voice ends unheard.
        last = v.stopAt > blockStart ? std::max(offset, static_cast<int>(v.stopAt - blockStart)) : offset;
        stopping = true;
    }
    const int n = last - offset;
    if (n <= 0) {
        if (stopping) end(slot);
        return;
    }
    bool ended;
    if (v.stream) {
        // Frames are read in order from the stream; where the decoder has not got to yet, the
        // voice waits (silent) rather than skipping ahead.
        AudioStream& s = *v.stream;
        ended = mixFrames(v, slot, out + 2 * offset, n,
                          [&](int64_t i0, int64_t i1, const int16_t*& a, const int16_t*& b) {
                              // With len 1000, a loop's step from i0 999 to i1 0 becomes stream
                              // frames 999 and 1000. j1 is not below j0, so testing j1 covers
                              // both.
                              int64_t j0 = v.streamBase + i0,
                                      j1 = v.streamBase + (i1 < i0 ? i1 + len : i1);  // a loop reads on
                              if (j1 >= s.end()) return s.exhausted() ? -1 : 0;
                              a = s.frame(j0);
                              b = s.frame(j1);
                              return 1;
                          });
        // end() may have cleared v.stream inside mixFrames, hence the second test. Frames before
        // the position go back to the decoder.
        if (v.stream) v.stream->release(v.streamBase + static_cast<int64_t>(v.pos));
    } else {
        const int16_t* d = clip.data();
        const int ch = clip.channels();
        ended = mixFrames(v, slot, out + 2 * offset, n,
                          [&](int64_t i0, int64_t i1, const int16_t*& a, const int16_t*& b) {
                              a = d + i0 * ch;
                              b = d + i1 * ch;
                              return 1;
                          });
    }
    if (ended) return;
    position_[slot].store(v.pos / clip.sampleRate(), std::memory_order_relaxed);
    if (stopping) end(slot);
}

// Mixes n frames of the voice into out through `frames`, which finds frames i0 and i1 of the
// clip (1), says they are not there yet (0) or never will be (-1). True when the voice ended.
template <class Frames>
bool Mixer::mixFrames(Voice& v, uint32_t slot, float* o, int n, Frames frames) {
    const AudioClip& clip = *v.clip;
    const int64_t len = clip.frames();
    const bool stereo = clip.channels() == 2;
    // Clip frames per output frame: a clip at half the output rate steps by 0.5 at pitch 1. At
    // pitch 0 the voice stays on one frame and does not end by itself.
    const double step = static_cast<double>(clip.sampleRate()) / kSampleRate * std::max(0.0f, v.params.pitch);
    // Gains glide to their targets across the block so volume and pan changes do not click.
    float gl = v.curL, gr = v.curR;
    const float dl = (v.params.gainL - gl) / static_cast<float>(n);
    const float dr = (v.params.gainR - gr) / static_cast<float>(n);
    double pos = v.pos;
    for (int i = 0; i < n; ++i) {
        if (pos >= static_cast<double>(len)) {
            if (!v.params.loop) {
                end(slot);
                return true;
            }
            // In a looping clip of 1000 frames, position 1003.25 becomes 3.25 and streamBase grows
            // by 1000. fmod also copes with a step longer than the clip.
            double wrapped = std::fmod(pos, static_cast<double>(len));
            v.streamBase += static_cast<int64_t>(std::llround(pos - wrapped));
            pos = wrapped;
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        int64_t i1 = i0 + 1;
        // The last frame blends into the first when looping, and into itself otherwise, so no read
        // goes past the data.
        if (i1 >= len) i1 = v.params.loop ? 0 : i0;
        const int16_t *a = nullptr, *b = nullptr;
        int got = frames(i0, i1, a, b);
        if (got < 0) {
            end(slot);
            return true;
        }
        // The position is kept, so the next block tries the same frame again.
        if (got == 0) break;
        // Linear interpolation: position 10.25 takes three quarters of frame 10 and one quarter of
        // frame 11.
        const float f = static_cast<float>(pos - static_cast<double>(i0));
        float l, r;
        if (stereo) {
            const float l0 = a[0], l1 = b[0], r0 = a[1], r1 = b[1];
            l = (l0 + (l1 - l0) * f) * kInv16;
            r = (r0 + (r1 - r0) * f) * kInv16;
        } else {
            const float s0 = a[0], s1 = b[0];
            l = r = (s0 + (s1 - s0) * f) * kInv16;
        }
        gl += dl;
        gr += dr;
        // Added, not assigned, because all voices share the buffer that render cleared.
        o[2 * i] += l * gl;
        o[2 * i + 1] += r * gr;
        pos += step;
    }
    // Set to the exact targets, so rounding in the n small steps does not carry over into the next
    // block.
    v.curL = v.params.gainL;
    v.curR = v.params.gainR;
    v.pos = pos;
    return false;
}

void Mixer::render(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    // Rendering does not wait for the lock: if it is taken, the commands stay queued for a later
    // block.
    if (queueMutex_.try_lock()) {
        pending_.swap(inbox_);
        queueMutex_.unlock();
        // Applied in the order pushed, so a voice's Start comes before its later Params or Stop.
        for (const Command& c : inbox_) apply(c);
        inbox_.clear();
    }
    const uint64_t blockStart = clock_.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[i];
        // A paused voice is skipped whole: its position holds, and a scheduled start or stop is
        // not looked at until it resumes.
        if (v.active && !v.paused) mixVoice(v, i, out, frames, blockStart);
    }
    const float master = master_.load(std::memory_order_relaxed);
    // Clamped after the master gain, so a sum of 1.5 at master 0.5 goes out as 0.75 unclipped.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    // Moves on by the full block even when nothing sounded, since scheduled starts and stops are
    // measured against it.
    clock_.store(blockStart + static_cast<uint64_t>(frames), std::memory_order_release);
}

}  // namespace engine
