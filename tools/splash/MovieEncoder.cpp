/*
 * Turns RGBA pictures and mono float samples into an MP4 file. open builds the encoders, the
 * reusable frames and the muxer and ends by writing the header; addFrame and addAudio then feed
 * the encoders, and finish flushes them and writes the index. Encoded packets take one path,
 * through drain, which retimes them and hands them to the muxer. The shared State owns the FFmpeg
 * objects, and its headerWritten and finished flags decide which calls are accepted.
 */
#include "tools/splash/MovieEncoder.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tools {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Owns the FFmpeg handles. They start as null and the free functions accept null, so the
// destructor can clean up wherever open stopped.
struct MovieEncoder::State {
    MovieEncoderSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    // Timestamps in each encoder's own time base: pictures count in 1/fps and samples in
    // 1/audioRate, so at 30 fps picture 45 is shown at 1.5 s.
    int64_t nextPicture = 0;
    int64_t nextSample = 0;
    // Samples that do not yet fill an encoder frame.
    std::vector<float> pendingAudio;
    bool headerWritten = false;
    bool finished = false;

    // An abandoned movie still gets its trailer, but only if a header was written and finish has
    // not already tried. The trailer needs the open file, so closing comes after it.
    ~State() {
        if (format && headerWritten && !finished) av_write_trailer(format);
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
    }

    // Everything the encoder has ready goes to the file.
    int drain(AVCodecContext* codec, AVStream* stream) {
        // EAGAIN means the encoder wants more input and EOF that a flush is complete; both are
        // normal ends here.
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return r;
            // The muxer may pick its own stream time base when the header is written. With
            // 1/15360, for example, picture 1 at 30 fps moves from timestamp 1 to 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_interleaved_write_frame(format, packet);  // takes the packet's data
            if (r < 0) return r;
        }
    }

    // Sends the oldest count samples as one frame. count must exceed neither the pending samples
    // nor the encoder's frame size, for which the buffer was allocated.
    int sendAudio(size_t count) {
        // The encoder may still hold a reference to the last frame's data, so it must not be
        // overwritten in place.
        if (int r = av_frame_make_writable(sound); r < 0) return r;
        sound->nb_samples = static_cast<int>(count);
        // Planar float with one channel: all samples are in plane 0.
        auto* out = reinterpret_cast<float*>(sound->data[0]);
        std::copy_n(pendingAudio.begin(), count, out);
        pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + static_cast<std::ptrdiff_t>(count));
        sound->pts = nextSample;
        nextSample += static_cast<int64_t>(count);
        if (int r = avcodec_send_frame(audio, sound); r < 0) return r;
        return drain(audio, audioStream);
    }
};

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() = default;

// Returns false so that callers can record the error and leave in one statement. A code of 0 means
// there is no FFmpeg text to append.
bool MovieEncoder::fail(const std::string& what, int code) {
    error_ = code ? what + ": " + avError(code) : what;
    return false;
}

bool MovieEncoder::open(const std::string& path, const MovieEncoderSettings& settings) {
    // Replaces any earlier state, whose destructor closes its movie. After a failed open the state
    // stays but headerWritten is false, so the other calls refuse to run.
    s_ = std::make_unique<State>();
    auto& s = *s_;
    s.settings = settings;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are noise in a build log
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2)
        return fail("picture size must be positive and even");
    if (settings.fps <= 0) return fail("frame rate must be positive");

    if (int r = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str()); r < 0)
        return fail("cannot make an MP4 container", r);

    // H.264 is what phones decode in hardware and what the player expects; MPEG-4 part 2 only
    // keeps a build going on a machine whose FFmpeg has no H.264 encoder at all.
    const AVCodec* codec = nullptr;
    for (const char* name : {"libx264", "h264", "mpeg4"})
        if ((codec = avcodec_find_encoder_by_name(name))) break;
    if (!codec) return fail("no H.264 or MPEG-4 encoder in this FFmpeg");
    videoCodec_ = codec->name;

    s.video = avcodec_alloc_context3(codec);
    s.video->width = settings.width;
    s.video->height = settings.height;
    s.video->time_base = {1, settings.fps};
    s.video->framerate = {settings.fps, 1};
    // At most one second between key frames, which bounds how far a seek has to decode.
    s.video->gop_size = settings.fps;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->colorspace = AVCOL_SPC_BT709;
    s.video->color_primaries = AVCOL_PRI_BT709;
    s.video->color_trc = AVCOL_TRC_BT709;
    s.video->color_range = AVCOL_RANGE_MPEG;
    // MP4 keeps the codec's parameters in the file header, not in the packets. The flag has to be
    // set before the encoder is opened.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (videoCodec_ == "libx264") {
        av_dict_set(&options, "preset", "medium", 0);
        av_dict_set(&options, "profile", "main", 0);
        av_dict_set_int(&options, "crf", settings.crf, 0);
    } else {
        // An eighth of a bit per pixel: 1280 x 720 at 30 fps gives 3,456,000 bit/s. The cast comes
        // first so that the product is computed in 64 bits.
        s.video->bit_rate = static_cast<int64_t>(settings.width) * settings.height * settings.fps / 8;
    }
    int r = avcodec_open2(s.video, codec, &options);
    av_dict_free(&options);
    if (r < 0) return fail("cannot open the " + videoCodec_ + " encoder", r);

    s.videoStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream) return fail("cannot add a video stream");
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->avg_frame_rate = s.video->framerate;
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

    if (settings.audioRate > 0) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return fail("no AAC encoder in this FFmpeg");
        s.audio = avcodec_alloc_context3(aac);
        s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s.audio->sample_rate = settings.audioRate;
        av_channel_layout_default(&s.audio->ch_layout, 1);
        s.audio->bit_rate = 64000;
        s.audio->time_base = {1, settings.audioRate};
        if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(s.audio, aac, nullptr)) < 0) return fail("cannot open the AAC encoder", r);
        s.audioStream = avformat_new_stream(s.format, nullptr);
        if (!s.audioStream) return fail("cannot add an audio stream");
        s.audioStream->time_base = s.audio->time_base;
        avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);

        s.sound = av_frame_alloc();
        s.sound->format = s.audio->sample_fmt;
        s.sound->sample_rate = s.audio->sample_rate;
        av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
        // frame_size is known only once the encoder is open, so the buffer cannot be allocated
        // earlier.
        s.sound->nb_samples = s.audio->frame_size;
        if ((r = av_frame_get_buffer(s.sound, 0)) < 0) return fail("cannot allocate audio frames", r);
    }

    s.picture = av_frame_alloc();
    s.picture->format = s.video->pix_fmt;
    s.picture->width = settings.width;
    s.picture->height = settings.height;
    if ((r = av_frame_get_buffer(s.picture, 0)) < 0) return fail("cannot allocate pictures", r);
    s.sws = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                           AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.sws) return fail("cannot make the RGBA to YUV converter");
    // The stream is tagged BT.709, so convert with BT.709 weights and video range.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 marks full-range input and the 0 after the second table video-range output. Brightness
    // is unchanged, and 1 << 16 is 1.0 in fixed point for contrast and saturation.
    sws_setColorspaceDetails(s.sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    s.packet = av_packet_alloc();

    if ((r = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail("cannot write " + path, r);
    AVDictionary* mux = nullptr;
    av_dict_set(&mux, "movflags", "+faststart", 0);  // index first: playback starts without a seek
    r = avformat_write_header(s.format, &mux);
    av_dict_free(&mux);
    if (r < 0) return fail("cannot write the MP4 header", r);
    // Set only after everything else has succeeded; from here on a trailer is owed.
    s.headerWritten = true;
    return true;
}

bool MovieEncoder::addFrame(const uint8_t* rgba) {
    if (!s_ || !s_->headerWritten || s_->finished) return fail("addFrame on an encoder that is not open");
    auto& s = *s_;
    if (int r = av_frame_make_writable(s.picture); r < 0) return fail("picture buffer", r);
    const uint8_t* src[1] = {rgba};
    // Rows must be tightly packed: a width of 1280 means 5120 bytes per row.
    const int stride[1] = {s.settings.width * 4};
    sws_scale(s.sws, src, stride, 0, s.settings.height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.nextPicture++;
    if (int r = avcodec_send_frame(s.video, s.picture); r < 0) return fail("encoding a picture", r);
    if (int r = s.drain(s.video, s.videoStream); r < 0) return fail("writing a picture", r);
    return true;
}

bool MovieEncoder::addAudio(const float* samples, size_t count) {
    if (!s_ || !s_->headerWritten || s_->finished) return fail("addAudio on an encoder that is not open");
    auto& s = *s_;
    if (!s.audio) return fail("this movie was opened without an audio track");
    s.pendingAudio.insert(s.pendingAudio.end(), samples, samples + count);
    auto frame = static_cast<size_t>(s.audio->frame_size);
    // Only full frames are sent. With a frame size of 1024, 2500 pending samples make two frames
    // and leave 452 for the next call or for finish.
    while (s.pendingAudio.size() >= frame)
        if (int r = s.sendAudio(frame); r < 0) return fail("encoding audio", r);
    return true;
}

bool MovieEncoder::finish() {
    if (!s_ || !s_->headerWritten || s_->finished) return fail("finish on an encoder that is not open");
    auto& s = *s_;
    if (s.audio) {
        if (!s.pendingAudio.empty()) {
            // The last block may be short only where the encoder says so; otherwise pad with silence.
            auto frame = static_cast<size_t>(s.audio->frame_size);
            bool shortOk = s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            // addAudio leaves less than a full frame, so this only grows the buffer: 300 samples
            // in a frame of 1024 gain 724 zeros.
            if (!shortOk) s.pendingAudio.resize(frame, 0.0f);
            if (int r = s.sendAudio(s.pendingAudio.size()); r < 0) return fail("encoding audio", r);
        }
        // A null frame starts the flush: the encoder gives up the packets it was holding back, and
        // drain runs until EOF.
        avcodec_send_frame(s.audio, nullptr);
        if (int r = s.drain(s.audio, s.audioStream); r < 0) return fail("writing audio", r);
    }
    avcodec_send_frame(s.video, nullptr);
    if (int r = s.drain(s.video, s.videoStream); r < 0) return fail("writing the last pictures", r);
    // Set before the trailer is written, so that if writing it fails the destructor does not try a
    // second time.
    s.finished = true;
    if (int r = av_write_trailer(s.format); r < 0) return fail("writing the MP4 index", r);
    if (int r = avio_closep(&s.format->pb); r < 0) return fail("closing the file", r);
    return true;
}

}  // namespace tools
