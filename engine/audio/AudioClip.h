#pragma once
// Sound: interleaved 16-bit frames (mono or stereo) at the file's own rate, decoded whole, or
// for a long Ogg file (music) kept encoded and decoded as each voice plays it (AudioStream). A
// long clip loaded from a file keeps only the file's name and reads it when a voice starts, so a
// scene's many music tracks cost nothing in memory until one plays.
// Clips are shared and immutable once made, so the mixer thread can read them without locks
// while the main thread keeps them alive.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);
    AudioClip(std::string name, int channels, int sampleRate, int64_t frames,
              std::shared_ptr<const std::vector<uint8_t>> encoded);

    // Ogg files longer than this are streamed rather than decoded at load.
    static constexpr double kStreamLongerThan = 20;  // seconds

    // Reads a WAV or Ogg Vorbis file (told apart by its first bytes, not its name). On failure
    // returns null and says why in `error`.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error,
                                           double streamLongerThan = kStreamLongerThan);
    static std::shared_ptr<AudioClip> decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                             std::string& error, double streamLongerThan = kStreamLongerThan);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }
    const int16_t* data() const { return samples_.data(); }  // null when streamed
    bool streamed() const { return encoded_ != nullptr || !file_.empty(); }
    // A streamed clip's bytes; read from its file each time (null when that fails).
    std::shared_ptr<const std::vector<uint8_t>> encoded() const;

  private:
    std::string name_;
    int channels_;
    int sampleRate_;
    int64_t frames_;
    std::vector<int16_t> samples_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_;
    std::string file_;  // where a streamed clip's bytes are, when not held in encoded_
};

}  // namespace engine
