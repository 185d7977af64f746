#pragma once
// What a movie decoding module does, seen from the game: reads a movie file into RGBA pictures in
// presentation order and its first sound stream into interleaved float stereo at kAudioRate.
// The game holds these through MovieDecoder, which loads the module only while a movie is open,
// so the decoding libraries and their codecs are mapped only while a movie plays.
//
// Both sides are built from this one header by the same compiler and standard library; a module
// from another build is turned away by kMovieCodecAbi.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/MovieFrame.h"

namespace engine {

struct MovieInfo {
    int width = 0, height = 0;
    double frameRate = 0;    // pictures per second the container states (or 30 when it does not)
    double duration = 0;     // seconds, as the container states; 0 when unknown
    std::string videoCodec;  // decoder name, e.g. "h264"
    bool hasAudio = false;
    int audioSampleRate = 0;  // of the file's sound stream, before resampling
};

class MovieCodec {
  public:
    static constexpr int kAudioRate = 48000;
    static constexpr int kAudioChannels = 2;
    static constexpr int kMaxSide = 4096;
    // Called from next() with resampled sound: `frames` stereo frames, interleaved.
    using AudioSink = std::function<void(const float* samples, int frames)>;

    virtual ~MovieCodec() = default;
    virtual bool open(const std::string& path) = 0;  // false: error() says why
    virtual const MovieInfo& info() const = 0;
    virtual void setAudioSink(AudioSink sink) = 0;
    virtual bool next(MovieFrame& frame) = 0;
    virtual bool readSoundTrack(std::vector<float>& interleavedStereo) = 0;
    virtual const std::string& error() const = 0;
    // Something the game should log though open() succeeded (a sound track that is dropped).
    virtual const std::string& notice() const = 0;
    virtual int64_t picturesDecoded() const = 0;
    virtual int64_t badPackets() const = 0;
    virtual int64_t audioFramesDecoded() const = 0;
};

// Raised whenever MovieCodec or the types it passes change shape.
constexpr int kMovieCodecAbi = 1;

}  // namespace engine

// The module's two entry points, looked up by these names.
extern "C" {
using SwMovieCodecAbiFn = int (*)();
using SwMovieCodecCreateFn = engine::MovieCodec* (*)();
}
