#pragma once
// Reads a movie file through the movie decoding module (MovieCodec): pictures as RGBA frames in
// presentation order, the first sound stream as interleaved float stereo at kAudioRate.
// Synchronous; MovieStream runs it on a worker.
//
// open() loads the module if no other decoder holds it; close() (or the destructor) lets it go,
// and the last one to let go unloads it. A missing or unfit module fails open() with a reason,
// as a file that cannot be read does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/MovieCodec.h"

namespace engine {

class MovieModule;

class MovieDecoder {
  public:
    static constexpr int kAudioRate = MovieCodec::kAudioRate;
    static constexpr int kAudioChannels = MovieCodec::kAudioChannels;
    static constexpr int kMaxSide = MovieCodec::kMaxSide;
    using AudioSink = MovieCodec::AudioSink;

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    bool open(const std::string& path);  // false: error() says why
    // Lets the file and the module go; info() and the counts stay.
    void close();
    const MovieInfo& info() const { return info_; }
    void setAudioSink(AudioSink sink);

    // The next picture into `frame` (its buffer is reused). False when there are no more;
    // error() then tells whether that was a fault rather than the end of the file.
    bool next(MovieFrame& frame);

    // The whole sound track at once, skipping the pictures: for short movies whose sound is
    // played as one clip. Call right after open(); false when there is no sound.
    bool readSoundTrack(std::vector<float>& interleavedStereo);

    const std::string& error() const;
    int64_t picturesDecoded() const { return codec_ ? codec_->picturesDecoded() : pictures_; }
    int64_t badPackets() const { return codec_ ? codec_->badPackets() : badPackets_; }
    int64_t audioFramesDecoded() const { return codec_ ? codec_->audioFramesDecoded() : audioFrames_; }

  private:
    // The codec's code lives in the module: it goes first.
    std::shared_ptr<MovieModule> module_;
    std::unique_ptr<MovieCodec> codec_;
    AudioSink audioSink_;
    MovieInfo info_;
    std::string error_;
    int64_t pictures_ = 0;
    int64_t badPackets_ = 0;
    int64_t audioFrames_ = 0;
};

}  // namespace engine
