#pragma once
// One voice's way through a long Ogg clip, decoded a little ahead of where the mixer is instead
// of whole at load. The main thread fills it; the audio thread reads its frames in order and
// releases them. A ring of fixed size sits between the two, so neither waits nor allocates.
// Past the clip's end the decoder goes on from the start, so a looping voice reads straight on.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct OggVorbis_File;

namespace engine {

class AudioStream {
  public:
    // Decoding starts at frame `from`. Null (and `error` says why) when the data is not Ogg.
    static std::unique_ptr<AudioStream> open(std::shared_ptr<const std::vector<uint8_t>> encoded,
                                             int64_t from, std::string& error);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    static constexpr double kAheadSeconds = 1.5;  // how much the ring holds

    void fill();  // main thread: decodes until the ring is full

    // Audio thread. Frames are numbered from the clip's start and keep counting past its end.
    int64_t end() const { return written_.load(std::memory_order_acquire); }  // one past the newest
    const int16_t* frame(int64_t index) const {
        return ring_.data() + static_cast<size_t>(index % capacity_) * static_cast<size_t>(channels_);
    }
    void release(int64_t upTo) { read_.store(upTo, std::memory_order_release); }  // frames before it
    // Nothing more will come (damaged data): the voice ends when it has read what there is.
    bool exhausted() const { return exhausted_.load(std::memory_order_acquire); }

  private:
    AudioStream() = default;

    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    size_t pos_ = 0;  // the decoder's read position in encoded_
    std::unique_ptr<OggVorbis_File> file_;
    int channels_ = 0;
    long rate_ = 0;
    int64_t capacity_ = 0;  // frames
    std::vector<int16_t> ring_;
    std::atomic<int64_t> written_{0};
    std::atomic<int64_t> read_{0};
    std::atomic<bool> exhausted_{false};

    friend struct AudioStreamIo;
};

}  // namespace engine
