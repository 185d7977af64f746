/*
 * Decodes an Ogg Vorbis file held in memory into a clip of 16-bit samples. libvorbisfile pulls the
 * bytes through three callbacks that share one Reader, a cursor into the caller's vector. decode
 * opens the stream, checks its format, and then either hands the compressed bytes to a clip meant
 * for streaming or reads blocks until the end, appending them to one buffer. Once the stream is
 * open, every way out passes through ov_clear.
 */
#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Borrows the vector, which must outlive every library call; the callbacks keep pos between 0 and
// the size.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

size_t readFn(void* dst, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reader*>(user);
    if (size == 0) return 0;
    size_t left = r->bytes->size() - r->pos;
    // Hands out whole items, as fread does: with size 1, count 500 and 200 bytes left, it copies
    // 200. Returning 0 tells the library the data has ended.
    size_t n = std::min(count, left / size);
    std::memcpy(dst, r->bytes->data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

int seekFn(void* user, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(user);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                        : static_cast<int64_t>(r->bytes->size());
    int64_t to = base + offset;
    // The exact end is a legal target, since the library seeks there to learn the length.
    if (to < 0 || to > static_cast<int64_t>(r->bytes->size())) return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long tellFn(void* user) {
    return static_cast<long>(static_cast<Reader*>(user)->pos);
}

// Longest clip we decode whole: a guard against a damaged header claiming hours of sound.
constexpr int64_t kMaxFrames = int64_t(48000) * 60 * 15;

}  // namespace

std::shared_ptr<AudioClip> OggDecoder::decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string& error, double streamLongerThan) {
    Reader reader{&bytes};
    OggVorbis_File vf;
    // No close callback: the bytes belong to the caller.
    ov_callbacks cb{readFn, seekFn, nullptr, tellFn};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) {
        error = "not a readable Ogg Vorbis stream";
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 384000) {
        error = info ? "unsupported stream (" + std::to_string(info->channels) + " channels, " +
                           std::to_string(info->rate) + " Hz)"
                     : "no stream information";
        ov_clear(&vf);
        return nullptr;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    // With a limit of 10 s at 44100 Hz, anything above 441000 frames is streamed. An unknown
    // length is not positive and falls through to the full decode.
    if (ogg_int64_t total = ov_pcm_total(&vf, -1);
        total > 0 && static_cast<double>(total) > streamLongerThan * static_cast<double>(rate)) {
        ov_clear(&vf);
        if (total > kMaxFrames) {
            error = "longer than 15 minutes";
            return nullptr;
        }
        // The clip gets its own copy of the bytes, so the caller's vector may go away.
        return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate),
                                           static_cast<int64_t>(total),
                                           std::make_shared<const std::vector<uint8_t>>(bytes));
    }
    std::vector<int16_t> samples;
    if (ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0 && total <= kMaxFrames)
        samples.reserve(static_cast<size_t>(total) * channels);
    char buf[8192];
    int section = 0;
    for (;;) {
        long n =
            ov_read(&vf, buf, sizeof buf, std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the stream; keep what follows
        if (n < 0) {
            error = "damaged Ogg Vorbis data";
            ov_clear(&vf);
            return nullptr;
        }
        vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != channels || now->rate != rate) {
            error = "stream changes format part-way";
            ov_clear(&vf);
            return nullptr;
        }
        size_t count = static_cast<size_t>(n) / 2;
        size_t at = samples.size();
        // Counted again while decoding, because the total reported up front may be unknown or
        // wrong.
        if (static_cast<int64_t>((at + count) / channels) > kMaxFrames) {
            error = "longer than 15 minutes";
            ov_clear(&vf);
            return nullptr;
        }
        samples.resize(at + count);
        std::memcpy(samples.data() + at, buf, count * 2);
    }
    ov_clear(&vf);
    samples.resize(samples.size() / channels * channels);
    if (samples.empty()) {
        error = "no audio in the stream";
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

}  // namespace engine
