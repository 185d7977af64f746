/*
 * Decodes a movie file with FFmpeg into RGBA pictures and interleaved float stereo sound. open
 * sets up the decoders and must succeed before anything is read. next then pulls packets until one
 * picture is ready, and sound met on the way goes to audioSink_. readSoundTrack instead runs
 * through the packets for the sound alone; both use the same read position, so pictures need a new
 * open afterwards. The FFmpeg objects live in State and are freed with it.
 */
#include "engine/media/FfmpegMovieCodec.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Holds what belongs to one opened file. Pointers start null and the stream indexes at -1, so a
// half-finished open can be destroyed like a complete one.
struct FfmpegMovieCodec::State {
    std::string path;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVRational timeBase{1, 1};
    double frameDuration = 1.0 / 30;
    // Stamp of the first picture that has one; later times are measured from it.
    int64_t firstPts = AV_NOPTS_VALUE;
    // Time of the last picture handed out; -1 means none yet.
    double lastTime = -1;

    SwsContext* sws = nullptr;
    // -1 matches no real setting, so the first picture sets the colours.
    int swsColorspace = -1;
    int swsFullRange = -1;

    SwrContext* swr = nullptr;
    AVChannelLayout swrLayout{};  // what the resampler was set up to read
    int swrFormat = -1;
    int swrRate = 0;
    std::vector<float> audioOut;

    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    bool inputDone = false;  // every packet read; the decoders are being drained
    bool videoDone = false;

    // FFmpeg's free functions accept null, so no member needs a test here.
    ~State() {
        sws_freeContext(sws);
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    // A sound track that cannot be set up is dropped, the pictures still play.
    bool openAudio(const AVCodec* codec, int index) {
        AVStream* st = format->streams[index];
        audio = avcodec_alloc_context3(codec);
        if (!audio || avcodec_parameters_to_context(audio, st->codecpar) < 0 ||
            avcodec_open2(audio, codec, nullptr) < 0 || audio->sample_rate <= 0)
            return false;
        // Some streams give only a channel count. The default layout for that count is used then,
        // so 2 channels become plain stereo.
        if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&audio->ch_layout, audio->ch_layout.nb_channels);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &audio->ch_layout,
                                audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0)
            return false;
        // A mono track plays at its own level on both sides, not 3 dB down as a centre speaker.
        if (audio->ch_layout.nb_channels == 1) {
            const double both[2] = {1.0, 1.0};  // [out left][in], [out right][in]
            // The matrix has to be set before swr_init, which builds the mixing from it.
            if (swr_set_matrix(swr, both, 1) < 0) return false;
        }
        if (swr_init(swr) < 0) return false;
        // Format, rate and layout are remembered so that decodeAudio can compare incoming frames
        // with them.
        av_channel_layout_copy(&swrLayout, &audio->ch_layout);
        swrFormat = audio->sample_fmt;
        swrRate = audio->sample_rate;
        audioIndex = index;
        return true;
    }
};

FfmpegMovieCodec::FfmpegMovieCodec() = default;
FfmpegMovieCodec::~FfmpegMovieCodec() = default;

// A code of 0 means there is no FFmpeg error to add. The message replaces an earlier one, so
// callers that want to keep the first test error_ themselves.
bool FfmpegMovieCodec::fail(const std::string& what, int code) {
    error_ = code ? what + " (" + avError(code) + ")" : what;
    return false;
}

// Replaces whatever was open before and resets the counters and messages; audioSink_ is left as it
// is. Picture faults make it fail, while a sound fault only sets notice_. FFmpeg's log level, set
// below, applies to the whole process.
bool FfmpegMovieCodec::open(const std::string& path) {
    s_ = std::make_unique<State>();
    info_ = {};
    error_.clear();
    notice_.clear();
    pictures_ = badPackets_ = audioFrames_ = 0;
    auto& s = *s_;
    s.path = path;
    // A damaged file makes FFmpeg print a line per broken block; the one line that matters
    // goes to the game's log from the player.
    av_log_set_level(AV_LOG_FATAL);

    if (int r = avformat_open_input(&s.format, path.c_str(), nullptr, nullptr); r < 0)
        return fail("cannot open the file", r);
    if (int r = avformat_find_stream_info(s.format, nullptr); r < 0)
        return fail("cannot read its streams", r);

    const AVCodec* videoCodec = nullptr;
    int v = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    // This code means that a picture stream exists but nothing can decode it, which deserves a
    // different message from having no such stream.
    if (v == AVERROR_DECODER_NOT_FOUND) return fail("no decoder for its picture stream");
    if (v < 0 || !videoCodec) return fail("it has no picture stream");
    AVStream* vs = s.format->streams[v];
    const AVCodecParameters* par = vs->codecpar;
    // The size is checked before a decoder is set up for it. convert repeats the check, because a
    // stream can change its size later.
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide)
        return fail("its picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) +
                    " is outside 1.." + std::to_string(kMaxSide));

    s.video = avcodec_alloc_context3(videoCodec);
    if (!s.video) return fail("out of memory");
    if (int r = avcodec_parameters_to_context(s.video, par); r < 0) return fail("bad picture stream", r);
    s.video->max_pixels = static_cast<int64_t>(kMaxSide) * kMaxSide;  // the decoder refuses bigger pictures
    s.video->thread_count = 1;
    if (int r = avcodec_open2(s.video, videoCodec, nullptr); r < 0) return fail("cannot open its decoder", r);
    s.videoIndex = v;
    s.timeBase = vs->time_base;

    double rate = 0;
    // The average rate is preferred and the other is used only when the first is not a positive
    // fraction. 30000/1001 gives about 29.97.
    for (AVRational q : {vs->avg_frame_rate, vs->r_frame_rate})
        if (q.num > 0 && q.den > 0) {
            rate = av_q2d(q);
            break;
        }
    // Written as a negated range so that NaN would fail it too. A rate outside 1 to 240, including
    // the 0 left when neither fraction was usable, becomes 30.
    if (!(rate >= 1 && rate <= 240)) rate = 30;
    s.frameDuration = 1.0 / rate;

    info_.width = par->width;
    info_.height = par->height;
    info_.frameRate = rate;
    info_.videoCodec = videoCodec->name;
    // The container's duration counts in AV_TIME_BASE units, so 5000000 is 5 seconds. The stream's
    // own uses its time base and is the fallback. With neither, duration keeps its default.
    if (s.format->duration > 0)
        info_.duration = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    else if (vs->duration > 0)
        info_.duration = static_cast<double>(vs->duration) * av_q2d(vs->time_base);

    const AVCodec* audioCodec = nullptr;
    // Passing v makes FFmpeg prefer a sound track that belongs with the chosen picture stream.
    int a = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, v, &audioCodec, 0);
    if (a >= 0 && audioCodec) {
        if (s.openAudio(audioCodec, a)) {
            info_.hasAudio = true;
            info_.audioSampleRate = s.audio->sample_rate;
        } else {
            notice_ = "its sound track cannot be decoded; playing the pictures without it";
            // Both are freed because the rest of the code takes a non-null audio to mean a working
            // sound track.
            avcodec_free_context(&s.audio);
            swr_free(&s.swr);
        }
    }
    // The demuxer can then skip packets of streams nobody decodes, such as subtitles or further
    // sound tracks.
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
        if (static_cast<int>(i) != s.videoIndex && static_cast<int>(i) != s.audioIndex)
            s.format->streams[i]->discard = AVDISCARD_ALL;

    s.picture = av_frame_alloc();
    s.sound = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.picture || !s.sound || !s.packet) return fail("out of memory");
    return true;
}

// Asks the decoder for a picture first and feeds it a packet only when it wants more, since one
// packet may yield no picture or several. After the end or a failure videoDone is set and later
// calls return false at once.
bool FfmpegMovieCodec::next(MovieFrame& frame) {
    if (!s_ || !s_->video || s_->videoDone) return false;
    auto& s = *s_;
    for (;;) {
        int r = avcodec_receive_frame(s.video, s.picture);
        if (r == 0) {
            bool ok = convert(frame);
            av_frame_unref(s.picture);
            if (ok) return true;
            s.videoDone = true;
            return false;
        }
        // EAGAIN with no input left is an end as well. It occurs when readSoundTrack has used up
        // the packets without feeding this decoder; without the test the loop would go on reading.
        if (r == AVERROR_EOF || (r == AVERROR(EAGAIN) && s.inputDone)) {
            s.videoDone = true;
            if (pictures_ == 0 && error_.empty()) error_ = "no picture in it could be decoded";
            return false;
        }
        if (r != AVERROR(EAGAIN)) {
            s.videoDone = true;
            return fail("its picture decoder stopped", r);
        }

        r = av_read_frame(s.format, s.packet);
        if (r < 0) {
            // A file cut short still shows the pictures that came before the cut.
            if (r != AVERROR_EOF && error_.empty()) fail("reading failed", r);
            // Ending the input is not the end of the movie. The empty packet tells a decoder to
            // give up the frames it still holds, and the next rounds of the loop collect those
            // pictures. After a read fault error_ can thus be set while pictures still come.
            s.inputDone = true;
            avcodec_send_packet(s.video, nullptr);
            if (s.audio) {
                avcodec_send_packet(s.audio, nullptr);
                decodeAudio(true);
            }
            continue;
        }
        if (s.packet->stream_index == s.videoIndex) {
            // A packet the decoder refuses is counted and skipped, so one damaged block does not
            // stop the movie.
            if (avcodec_send_packet(s.video, s.packet) < 0) ++badPackets_;
        } else if (s.audio && s.packet->stream_index == s.audioIndex) {
            if (avcodec_send_packet(s.audio, s.packet) < 0)
                ++badPackets_;
            else
                decodeAudio(false);
        }
        // Runs for packets of every stream, because av_read_frame hands over a reference that must
        // be released before the packet is reused.
        av_packet_unref(s.packet);
    }
}

// Turns the decoded picture into tightly packed RGBA and gives it a time. The frame takes the size
// of this picture, which may differ from the one in info_. A false return makes next end the
// movie.
bool FfmpegMovieCodec::convert(MovieFrame& frame) {
    auto& s = *s_;
    const AVFrame* f = s.picture;
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide)
        return fail("a picture of " + std::to_string(f->width) + "x" + std::to_string(f->height));

    SwsContext* before = s.sws;
    // Hands back the same context while size and format stay the same, otherwise frees it and
    // makes another. The returned pointer must therefore replace the old one.
    s.sws = sws_getCachedContext(s.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                 f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.sws) {
        const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format));
        return fail(std::string("cannot convert its pixel format ") + (name ? name : "(unknown)"));
    }
    // Pictures say which weights and range they were made with; HD movies are mostly BT.709.
    int colorspace = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    int fullRange = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // A new context starts with default colours, so the details are set again for it even when the
    // picture's own settings have not changed.
    if (s.sws != before || colorspace != s.swsColorspace || fullRange != s.swsFullRange) {
        sws_setColorspaceDetails(s.sws, sws_getCoefficients(colorspace), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        s.swsColorspace = colorspace;
        s.swsFullRange = fullRange;
    }
    frame.width = f->width;
    frame.height = f->height;
    // The cast comes first so that the product is computed in size_t. A 1920x1080 picture takes
    // 8294400 bytes in rows of 7680.
    frame.rgba.resize(static_cast<size_t>(f->width) * f->height * 4);
    uint8_t* dst[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {f->width * 4, 0, 0, 0};
    sws_scale(s.sws, f->data, f->linesize, 0, f->height, dst, dstStride);

    // Times count from the first picture, never run backwards, and fill in for missing stamps.
    double t;
    int64_t pts = f->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        if (s.firstPts == AV_NOPTS_VALUE) s.firstPts = pts;
        // With a time base of 1/90000 and a first stamp of 1000, a stamp of 4000 gives 3000/90000,
        // about 0.033 seconds.
        t = static_cast<double>(pts - s.firstPts) * av_q2d(s.timeBase);
    } else {
        t = s.lastTime < 0 ? 0 : s.lastTime + s.frameDuration;
    }
    // A stamp that runs backwards is replaced by the last time plus one frame: after 2.0 at 25
    // pictures a second comes 2.04. Equal times are let through. Before the first picture the
    // result is 0.
    if (!std::isfinite(t) || t < s.lastTime)
        t = std::max(0.0, s.lastTime + (s.lastTime < 0 ? 0 : s.frameDuration));
    s.lastTime = t;
    frame.index = pictures_++;
    frame.time = t;
    frame.duration = s.frameDuration;
    return true;
}

// Reads from the current position to the end of the file, so it covers the whole track only right
// after open. Samples are appended to out, left and right in turn. Picture packets are thrown away
// undecoded.
bool FfmpegMovieCodec::readSoundTrack(std::vector<float>& out) {
    if (!s_ || !s_->audio) return false;
    auto& s = *s_;
    // The caller's sink is set aside and put back at the end. The temporary one refers to out and
    // must not stay behind after the return.
    auto keep = std::move(audioSink_);
    audioSink_ = [&out](const float* samples, int frames) {
        out.insert(out.end(), samples, samples + static_cast<size_t>(frames) * kAudioChannels);
    };
    while (av_read_frame(s.format, s.packet) >= 0) {
        if (s.packet->stream_index == s.audioIndex) {
            if (avcodec_send_packet(s.audio, s.packet) < 0)
                ++badPackets_;
            else
                decodeAudio(false);
        }
        av_packet_unref(s.packet);
    }
    // The decoder is told about the end first, so that decodeAudio can collect its last frames
    // before it empties the resampler.
    avcodec_send_packet(s.audio, nullptr);
    decodeAudio(true);
    s.inputDone = true;
    audioSink_ = std::move(keep);
    return !out.empty();
}

// Takes every frame the sound decoder has ready, which leaves room for the next packet. flush
// belongs to the end of the input only, after the empty packet has been sent.
void FfmpegMovieCodec::decodeAudio(bool flush) {
    auto& s = *s_;
    auto emit = [&](const uint8_t** in, int count) {
        // An upper limit that includes samples the resampler still holds from earlier calls. The
        // real count n may be smaller, and only n frames are passed on.
        int room = swr_get_out_samples(s.swr, count);
        if (room <= 0) return;
        s.audioOut.resize(static_cast<size_t>(room) * kAudioChannels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(s.audioOut.data())};
        int n = swr_convert(s.swr, out, room, in, count);
        if (n <= 0) return;
        // Counts frames, not floats: one frame is a sample for each channel.
        audioFrames_ += n;
        if (audioSink_) audioSink_(s.audioOut.data(), n);
    };
    while (avcodec_receive_frame(s.audio, s.sound) == 0) {
        // The resampler reads as many planes as it was set up for: a frame in another layout
        // (a stream that changes mid-way) would make it read past the frame's data.
        const AVFrame* f = s.sound;
        if (f->format == s.swrFormat && f->sample_rate == s.swrRate &&
            av_channel_layout_compare(&f->ch_layout, &s.swrLayout) == 0)
            emit(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        else
            ++badPackets_;
        av_frame_unref(s.sound);
    }
    // Without input the resampler gives out the tail it kept back for the rate conversion;
    // otherwise the last moments of sound would be lost.
    if (flush) emit(nullptr, 0);
}

}  // namespace engine
