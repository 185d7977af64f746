/*
 * Makes sound clips from WAV or Ogg bytes and supplies the encoded bytes of streamed ones. load
 * reads a file, hands it to decode, which picks a decoder by the leading bytes, and swaps any
 * encoded bytes left in the clip for the path; encoded then reads that file again on each call.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/FileRead.h"

namespace engine {

// frames_ is declared before samples_, so the size is read before the vector is moved away; 6
// samples in 2 channels make 3 frames.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, int64_t frames,
                     std::shared_ptr<const std::vector<uint8_t>> encoded)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames),
      encoded_(std::move(encoded)) {}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string& error,
                                           double streamLongerThan) {
    std::string why;
    auto file = readWholeFile(path, why);
    if (!file) {
        error = "cannot open " + path + ": " + why;
        return nullptr;
    }
    std::vector<uint8_t> bytes(file->begin(), file->end());
    auto clip = decode(path, bytes, error, streamLongerThan);
    if (!clip) error = path + ": " + error;
    if (clip && clip->encoded_) {
        // From here the file has to stay readable at this path, as the clip no longer holds the
        // bytes. Clips decoded straight from memory have no path and keep theirs.
        clip->encoded_.reset();
        clip->file_ = path;
    }
    return clip;
}

std::shared_ptr<const std::vector<uint8_t>> AudioClip::encoded() const {
    // A fully decoded clip has neither bytes nor path, so it returns null here.
    if (encoded_ || file_.empty()) return encoded_;
    std::string why;
    auto file = readWholeFile(file_, why);
    if (!file) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(file->begin(), file->end());
}

std::shared_ptr<AudioClip> AudioClip::decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                             std::string& error, double streamLongerThan) {
    auto starts = [&](const char* magic) {
        size_t n = std::strlen(magic);
        return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
    };
    if (starts("RIFF")) return WavDecoder::decode(name, bytes, error);
    if (starts("OggS")) return OggDecoder::decode(name, bytes, error, streamLongerThan);
    error = bytes.empty() ? "empty file" : "neither a WAV nor an Ogg file";
    return nullptr;
}

}  // namespace engine
