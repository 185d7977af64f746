#pragma once
// The movie codec on the FFmpeg libraries: demuxes the file, decodes the picture stream into RGBA
// frames in presentation order, and the first sound stream (if any) into float stereo at
// kAudioRate. Synchronous; MovieStream runs it on a worker.
//
// A file that cannot be opened, has no picture stream, or is larger than kMaxSide on a side
// fails open() with a reason. Packets that do not decode are skipped; decoding stops at the end
// of the file, on a read fault (a cut-off file plays what it has) or on a decoder fault.

#include <memory>

#include "engine/media/MovieCodec.h"

namespace engine {

class FfmpegMovieCodec final : public MovieCodec {
  public:
    FfmpegMovieCodec();
    ~FfmpegMovieCodec() override;
    FfmpegMovieCodec(const FfmpegMovieCodec&) = delete;
    FfmpegMovieCodec& operator=(const FfmpegMovieCodec&) = delete;

    bool open(const std::string& path) override;
    const MovieInfo& info() const override { return info_; }
    void setAudioSink(AudioSink sink) override { audioSink_ = std::move(sink); }
    bool next(MovieFrame& frame) override;
    bool readSoundTrack(std::vector<float>& interleavedStereo) override;
    const std::string& error() const override { return error_; }
    const std::string& notice() const override { return notice_; }
    int64_t picturesDecoded() const override { return pictures_; }
    int64_t badPackets() const override { return badPackets_; }
    int64_t audioFramesDecoded() const override { return audioFrames_; }

  private:
    struct State;
    bool convert(MovieFrame& frame);
    void decodeAudio(bool flush);
    bool fail(const std::string& what, int code = 0);

    std::unique_ptr<State> s_;
    MovieInfo info_;
    AudioSink audioSink_;
    std::string error_;
    std::string notice_;
    int64_t pictures_ = 0;
    int64_t badPackets_ = 0;
    int64_t audioFrames_ = 0;
};

}  // namespace engine
