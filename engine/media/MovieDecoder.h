#pragma once
// Reads a movie file with the FFmpeg libraries: demuxes it, decodes the picture stream into RGBA
// frames in presentation order, and decodes the first sound stream (if any) into interleaved
// float stereo at kAudioRate for whoever wants it. Synchronous; MovieStream runs it on a worker.
//
// A file that cannot be opened, has no picture stream, or is larger than kMaxSide on a side
// fails open() with a reason. Packets that do not decode are skipped; decoding stops at the end
// of the file, on a read fault (a cut-off file plays what it has) or on a decoder fault.

#include <cstdint>
#include <functional>
#include <memory>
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

class MovieDecoder {
  public:
    static constexpr int kAudioRate = 48000;
    static constexpr int kAudioChannels = 2;
    static constexpr int kMaxSide = 4096;
    // Called from next() with resampled sound: `frames` stereo frames, interleaved.
    using AudioSink = std::function<void(const float* samples, int frames)>;

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    bool open(const std::string& path);  // false: error() says why
    const MovieInfo& info() const { return info_; }
    void setAudioSink(AudioSink sink) { audioSink_ = std::move(sink); }

    // The next picture into `frame` (its buffer is reused). False when there are no more;
    // error() then tells whether that was a fault rather than the end of the file.
    bool next(MovieFrame& frame);

    // The whole sound track at once, skipping the pictures: for short movies whose sound is
    // played as one clip. Call right after open(); false when there is no sound.
    bool readSoundTrack(std::vector<float>& interleavedStereo);

    const std::string& error() const { return error_; }
    int64_t picturesDecoded() const { return pictures_; }
    int64_t badPackets() const { return badPackets_; }
    int64_t audioFramesDecoded() const { return audioFrames_; }  // stereo frames at kAudioRate

  private:
    struct State;
    bool convert(MovieFrame& frame);
    void decodeAudio(bool flush);
    bool fail(const std::string& what, int code = 0);

    std::unique_ptr<State> s_;
    MovieInfo info_;
    AudioSink audioSink_;
    std::string error_;
    int64_t pictures_ = 0;
    int64_t badPackets_ = 0;
    int64_t audioFrames_ = 0;
};

}  // namespace engine
