#pragma once
// Writes an MP4 through the FFmpeg libraries: RGBA pictures as H.264 (libx264), with an optional
// mono AAC track. Used by the build to make the splash movie and by tests to make small
// fixtures, so every movie the player sees in development went through the same path.

#include <cstdint>
#include <memory>
#include <string>

namespace tools {

struct MovieEncoderSettings {
    int width = 1280;  // even, as 4:2:0 chroma needs
    int height = 720;
    int fps = 30;
    int audioRate = 0;  // 0: no audio track; otherwise mono AAC at this rate
    int crf = 20;       // constant quality for libx264; lower is better and bigger
};

class MovieEncoder {
  public:
    MovieEncoder();
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // False with error() set when no encoder or file can be made.
    bool open(const std::string& path, const MovieEncoderSettings& settings);
    bool addFrame(const uint8_t* rgba);                 // width * height * 4 bytes
    bool addAudio(const float* samples, size_t count);  // mono, -1..1, at audioRate
    bool finish();                                      // flushes and closes the file

    const std::string& error() const { return error_; }
    const std::string& videoCodec() const { return videoCodec_; }  // the encoder actually used

  private:
    struct State;
    bool fail(const std::string& what, int code = 0);

    std::unique_ptr<State> s_;
    std::string error_;
    std::string videoCodec_;
};

}  // namespace tools
