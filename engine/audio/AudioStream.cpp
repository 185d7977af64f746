/*
 * Decodes an Ogg Vorbis file held in memory into a ring of 16-bit frames. open() attaches the
 * decoder to the bytes through callbacks, sizes the ring, seeks and does the first fill; later
 * fill() calls top it up. written_ and read_ are running frame counts rather than ring indexes:
 * their difference is what is buffered, and the remainder by capacity_ gives the slot.
 */
#include "engine/audio/AudioStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

// libvorbisfile's reads and seeks over the encoded bytes in memory.
struct AudioStreamIo {
    static size_t read(void* dst, size_t size, size_t count, void* user) {
        auto* s = static_cast<AudioStream*>(user);
        if (size == 0) return 0;
        // Whole items only, like fread: with 10 bytes left, size 4 and count 5, n is 2.
        size_t n = std::min(count, (s->encoded_->size() - s->pos_) / size);
        std::memcpy(dst, s->encoded_->data() + s->pos_, n * size);
        s->pos_ += n * size;
        return n;
    }
    static int seek(void* user, ogg_int64_t offset, int whence) {
        auto* s = static_cast<AudioStream*>(user);
        auto size = static_cast<int64_t>(s->encoded_->size());
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s->pos_) : size;
        int64_t to = base + offset;
        // A refused seek leaves pos_ alone, so pos_ stays within the data and the subtraction in
        // read cannot wrap.
        if (to < 0 || to > size) return -1;
        s->pos_ = static_cast<size_t>(to);
        return 0;
    }
    static long tell(void* user) { return static_cast<long>(static_cast<AudioStream*>(user)->pos_); }
};

std::unique_ptr<AudioStream> AudioStream::open(std::shared_ptr<const std::vector<uint8_t>> encoded,
                                               int64_t from, std::string& error) {
    std::unique_ptr<AudioStream> s(new AudioStream);
    s->encoded_ = std::move(encoded);
    s->file_ = std::make_unique<OggVorbis_File>();
    // No close callback: the bytes belong to encoded_, which the stream holds on to.
    ov_callbacks cb{AudioStreamIo::read, AudioStreamIo::seek, nullptr, AudioStreamIo::tell};
    if (!s->encoded_ || ov_open_callbacks(s.get(), s->file_.get(), nullptr, 0, cb) != 0) {
        // The destructor calls ov_clear whenever file_ is set, so a file that failed to open is
        // dropped here.
        s->file_.reset();
        error = "not a readable Ogg Vorbis stream";
        return nullptr;
    }
    vorbis_info* info = ov_info(s->file_.get(), -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        error = "unsupported stream";
        return nullptr;
    }
    s->channels_ = info->channels;
    s->rate_ = info->rate;
    // A 48000 Hz clip gets 72000 frames; the floor of 4096 applies to very low rates.
    s->capacity_ =
        std::max<int64_t>(4096, static_cast<int64_t>(kAheadSeconds * static_cast<double>(info->rate)));
    s->ring_.assign(static_cast<size_t>(s->capacity_ * s->channels_), 0);
    from = std::max<int64_t>(from, 0);
    // If the seek fails, decoding begins at 0, and both counters take the frame really used, so
    // indexes match the decoded data.
    if (from > 0 && ov_pcm_seek(s->file_.get(), from) != 0) from = 0;
    s->written_.store(from, std::memory_order_relaxed);
    s->read_.store(from, std::memory_order_relaxed);
    s->fill();
    return s;
}

AudioStream::~AudioStream() {
    if (file_) ov_clear(file_.get());
}

void AudioStream::fill() {
    if (exhausted_.load(std::memory_order_relaxed)) return;
    int64_t written = written_.load(std::memory_order_relaxed);
    char buf[8192];
    bool wrapped = false;  // an empty pass from the start: nothing to loop over
    for (;;) {
        // Acquire pairs with release(), so a slot is overwritten only once its reader has let go
        // of it.
        int64_t room = capacity_ - (written - read_.load(std::memory_order_acquire));
        if (room <= 0) break;
        int frameBytes = 2 * channels_;
        int want = static_cast<int>(std::min<int64_t>(room * frameBytes, sizeof buf));
        int section = 0;
        long n =
            ov_read(file_.get(), buf, want, std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n == 0) {
            // At the clip's end decoding restarts from frame 0. A second end with nothing decoded
            // in between would repeat forever, so it exhausts the stream.
            if (wrapped || ov_pcm_seek(file_.get(), 0) != 0) {
                exhausted_.store(true, std::memory_order_release);
                break;
            }
            wrapped = true;
            continue;
        }
        vorbis_info* now = n > 0 ? ov_info(file_.get(), section) : nullptr;
        // Covers decoder errors and a chained section of another format, which the ring, laid out
        // once in open(), cannot hold.
        if (!now || now->channels != channels_ || now->rate != rate_) {
            exhausted_.store(true, std::memory_order_release);
            break;
        }
        wrapped = false;
        int64_t frames = n / frameBytes;
        auto* samples = reinterpret_cast<const int16_t*>(buf);
        for (int64_t i = 0; i < frames;) {
            // A copy splits at the ring's end: with capacity 4096, written 4000 and 200 frames, 96
            // go to slot 4000 and 104 to slot 0.
            int64_t at = (written + i) % capacity_;
            int64_t span = std::min(frames - i, capacity_ - at);
            std::memcpy(ring_.data() + at * channels_, samples + i * channels_,
                        static_cast<size_t>(span * frameBytes));
            i += span;
        }
        written += frames;
        // Published after the copy, so a reader that sees the new end() also sees the samples
        // before it.
        written_.store(written, std::memory_order_release);
    }
}

}  // namespace engine
