#pragma once
// Ogg Vorbis reader (libvorbisfile, from memory). Mono or stereo streams; a stream whose channel
// count or rate changes part-way, or that is damaged, is an error. A stream longer than
// `streamLongerThan` seconds is not decoded here: its clip keeps the bytes for AudioStream (where
// damage further in ends the voice that reaches it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class OggDecoder {
  public:
    static std::shared_ptr<AudioClip> decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                             std::string& error, double streamLongerThan);
};

}  // namespace engine
