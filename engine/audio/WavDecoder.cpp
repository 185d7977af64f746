/*
 * Turns a WAVE file in memory into a clip of 16-bit samples. decode walks the chunk list, picking
 * up the format and stopping at the sample data, then validates what it found and converts each
 * sample in one loop. The checks run in the order the later steps rely on: channel count and
 * encoding are settled before block alignment is compared, and alignment before it is used as a
 * divisor. Each failure sets error and returns null.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Casting each byte first keeps the top one from being shifted into the sign bit of an int.
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int16_t fromFloat(double v) {
    if (!(v == v)) return 0;  // NaN
    // Out-of-range input saturates: 1.5 becomes 32767 and -1.5 becomes -32767.
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> WavDecoder::decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                              std::string& error) {
    const uint8_t* b = bytes.data();
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = b + pos;
        size_t len = u32(chunk + 4);
        // Cannot wrap, since the loop condition guarantees the 8 header bytes.
        size_t avail = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) {
                error = "damaged format chunk";
                return nullptr;
            }
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            blockAlign = u16(chunk + 20);
            bits = u16(chunk + 22);
            if (format == kFormatExtensible) {
                if (len < 40) {
                    error = "damaged extensible format chunk";
                    return nullptr;
                }
                format = u16(chunk + 32);  // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(len, avail);  // a cut-off file keeps what it has
            // The walk ends here, so a format chunk counts only if it precedes the data.
            break;
        }
        if (len > avail) break;
        // Chunks are padded to an even length: len 5 moves pos by 14. len is at most avail here,
        // so the sum cannot overflow.
        pos += 8 + len + (len & 1);
    }
    if (!haveFmt) {
        error = "no format chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return nullptr;
    }
    bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error =
            "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
        return nullptr;
    }
    const size_t bytesPerSample = bits / 8;
    // Past this check blockAlign is at least 1, so the division below cannot be by zero.
    if (blockAlign != bytesPerSample * channels) {
        error = "inconsistent block alignment";
        return nullptr;
    }
    // Whole frames only: 1003 bytes of 16-bit stereo give 250 frames, or 500 samples, and the last
    // 3 bytes are dropped.
    const size_t count = dataSize / blockAlign * channels;
    std::vector<int16_t> out(count);
    const uint8_t* p = data;
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
        if (flt) {
            if (bits == 32) {
                float f;
                std::memcpy(&f, p, 4);
                out[i] = fromFloat(f);
            } else {
                double d;
                std::memcpy(&d, p, 8);
                out[i] = fromFloat(d);
            }
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
            out[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        } else if (bits == 16) {
            out[i] = static_cast<int16_t>(u16(p));
        } else if (bits == 24) {
            // Keeps the upper two of three little-endian bytes, so 56 34 12 in hex becomes 0x1234.
            out[i] = static_cast<int16_t>(u16(p + 1));
        } else {
            out[i] = static_cast<int16_t>(u16(p + 2));
        }
    }
    return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(out));
}

}  // namespace engine
