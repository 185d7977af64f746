#pragma once
// RIFF/WAVE reader: PCM 8, 16, 24 and 32 bit, IEEE float 32 and 64 bit, plain or in the
// extensible header, mono or stereo. Anything else, or a damaged file, is an error, never a crash.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class WavDecoder {
  public:
    static std::shared_ptr<AudioClip> decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                             std::string& error);
};

}  // namespace engine
