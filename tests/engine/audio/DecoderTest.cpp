// WAV and Ogg Vorbis decoding: the encodings we accept give the right samples; damaged or
// unsupported files give an error and no clip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// WAV numbers are little-endian, so the low byte goes first: 0xFFFE becomes FE FF. Bits above the
// lowest 16 are dropped.
void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so the tag must be at least that long; "fmt "
// needs its trailing space.
void putTag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// The defaults describe plain 48 kHz 16-bit mono PCM, and each case names just the fields it
// changes. Designated initializers must follow the order of declaration here.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    bool extensible = false;
    bool extraChunk = false;  // an odd-sized chunk before the data
};

// Builds a WAV file in memory without checking that the spec makes sense, so the error cases can
// use it too. With neither option set, the format chunk's size lies at byte 16, the block
// alignment at 32, the "data" tag at 36 and the payload at 44; the damage tests below patch and
// cut at these offsets.
Bytes wav(const WavSpec& s, const Bytes& payload) {
    Bytes b;
    putTag(b, "RIFF");
    // Holds the place of the RIFF size, filled in at the end when the length is known.
    put32(b, 0);
    putTag(b, "WAVE");
    if (s.extraChunk) {
        putTag(b, "LIST");
        // The size says 3 although 4 bytes follow, since padding is not counted. A reader that
        // skips just 3 would look for the next chunk one byte too early.
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    putTag(b, "fmt ");
    // The extensible form adds a 2-byte length and 22 more bytes to the basic 16, which makes 40.
    put32(b, s.extensible ? 40 : 16);
    put16(b, s.extensible ? 0xFFFE : s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    // Bytes per frame: 2 channels of 24 bits give 6. The division drops fractions, so 12-bit mono
    // gives 1.
    uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
    put32(b, s.rate * align);
    put16(b, align);
    put16(b, s.bits);
    if (s.extensible) {
        put16(b, 22);
        put16(b, s.bits);
        put32(b, 0);
        put16(b, s.format);  // sub-format GUID, first two bytes carry the format
        // Together with the two format bytes this fills the 16-byte GUID.
        b.insert(b.end(), 14, 0);
    }
    putTag(b, "data");
    put32(b, static_cast<uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    // The RIFF size leaves out the tag and the size field itself, hence the 8. A 4-byte payload
    // makes a 48-byte file and a size of 40.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// Stores the bit pattern of each float, not its value turned into an integer: 0.5f is 0x3F000000
// and becomes 00 00 00 3F.
Bytes floats(std::initializer_list<float> v) {
    Bytes b;
    for (float f : v) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(b, u);
    }
    return b;
}

}  // namespace

TEST(WavDecoding, AcceptedEncodingsGiveTheirSamples) {
    // Expected values are 16-bit whatever the source. The 24-bit sample 0x400000 keeps its top 16
    // bits, 0x4000 = 16384; the 8-bit 255 is (255 - 128) << 8; the float 2.0 is held at 32767. In
    // the cut-off case a frame takes 4 bytes, so 5 bytes hold one whole frame and the fifth is
    // dropped.
    struct Case {
        const char* what;
        WavSpec spec;
        Bytes payload;
        int channels;
        std::vector<int16_t> expected;
    } cases[] = {
        {"16-bit mono", {}, {0x00, 0x40, 0x00, 0xC0}, 1, {16384, -16384}},
        {"8-bit unsigned", {.bits = 8}, {128, 255, 0}, 1, {0, 127 << 8, -32768}},
        {"24-bit stereo", {.channels = 2, .bits = 24}, {0, 0, 0x40, 0, 0, 0xC0}, 2, {16384, -16384}},
        {"32-bit integer", {.bits = 32}, {0, 0, 0, 0x40}, 1, {16384}},
        {"float", {.format = 3, .bits = 32}, floats({0.5f, -1.0f, 2.0f}), 1, {16384, -32767, 32767}},
        {"extensible float", {.format = 3, .bits = 32, .extensible = true}, floats({0.25f}), 1, {8192}},
        {"chunk before data", {.extraChunk = true}, {0x00, 0x20}, 1, {8192}},
        {"cut-off data keeps whole frames", {.channels = 2}, {1, 0, 2, 0, 3}, 2, {1, 2}},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = engine::AudioClip::decode(c.what, wav(c.spec, c.payload), error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->sampleRate(), 48000) << c.what;
        std::vector<int16_t> got(clip->data(), clip->data() + clip->frames() * clip->channels());
        // Stops at the shorter of the two, so a wrong length cannot read out of bounds; the size
        // check afterwards reports it.
        for (size_t i = 0; i < got.size() && i < c.expected.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1) << c.what << " sample " << i;
        EXPECT_EQ(got.size(), c.expected.size()) << c.what;
    }
}

TEST(WavDecoding, DamagedOrUnsupportedFilesAreErrors) {
    Bytes good = wav({}, {0, 0, 0, 0});
    // 12 bytes of RIFF header and 24 of format chunk: the file ends just before the "data" tag.
    Bytes noData(good.begin(), good.begin() + 36);
    Bytes shortFmt = good;
    shortFmt[16] = 8;  // fmt chunk claims 8 bytes
    Bytes hugeFmt = good;
    // Sets the size to 0x7fffffff, far beyond the 48 bytes there are and large enough to overflow
    // careful-looking signed offset sums.
    hugeFmt[16] = 0xff, hugeFmt[17] = 0xff, hugeFmt[18] = 0xff, hugeFmt[19] = 0x7f;
    Bytes badAlign = good;
    // The right alignment for 16-bit mono is 2.
    badAlign[32] = 7;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "empty"},
        {"only the magic", {'R', 'I', 'F', 'F'}, "RIFF/WAVE"},
        {"no data chunk", noData, "no data"},
        {"short format chunk", shortFmt, "format chunk"},
        {"format chunk past the end", hugeFmt, "format chunk"},
        {"three channels", wav({.channels = 3}, {0, 0, 0, 0, 0, 0}), "channel"},
        {"compressed (ADPCM)", wav({.format = 2, .bits = 4}, {0, 0}), "unsupported encoding"},
        {"12-bit", wav({.bits = 12}, {0, 0}), "unsupported encoding"},
        {"zero rate", wav({.rate = 0}, {0, 0}), "sample rate"},
        {"bad block alignment", badAlign, "alignment"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::AudioClip::decode(c.what, c.bytes, error)) << c.what;
        // Looks for a fragment of the message, so each file must fail for its own reason and not
        // merely fail.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

namespace {

// A stereo Ogg Vorbis file made by sox at build time (440 Hz left, 660 Hz right, 0.5 s).
std::string oggFixture() {
    return SW_AUDIO_FIXTURES "/tone.ogg";
}

// A file that cannot be opened gives an empty result, which the tests take as the sign to skip.
// The extra parentheses keep the line from being parsed as a function declaration.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Estimates the pitch of one channel of the interleaved samples. A tone changes sign twice per
// cycle, so 440 changes in 0.5 s give 440 / 2 / 0.5 = 440 Hz. Zero counts as positive, and the
// clip must not be empty.
double crossingsPerSecond(const engine::AudioClip& c, int channel) {
    int n = 0;
    for (int64_t i = 1; i < c.frames(); ++i) {
        int16_t a = c.data()[(i - 1) * c.channels() + channel], b = c.data()[i * c.channels() + channel];
        n += (a < 0) != (b < 0) ? 1 : 0;
    }
    return n / 2.0 / c.length();
}

}  // namespace

TEST(OggDecoding, StereoToneDecodesToItsPitches) {
    Bytes bytes = readFile(oggFixture());
    if (bytes.empty()) GTEST_SKIP() << "no Ogg fixture (sox missing at build time)";
    std::string error;
    auto clip = engine::AudioClip::decode("tone", bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_NEAR(clip->length(), 0.5, 0.01);
    // The two channels differ in pitch, so swapped or mixed channels would show.
    EXPECT_NEAR(crossingsPerSecond(*clip, 0), 440, 10);
    EXPECT_NEAR(crossingsPerSecond(*clip, 1), 660, 10);
}

TEST(OggDecoding, DamagedStreamsFailOrDecodeWithoutCrashing) {
    Bytes bytes = readFile(oggFixture());
    if (bytes.empty()) GTEST_SKIP() << "no Ogg fixture (sox missing at build time)";
    struct Case {
        const char* what;
        Bytes bytes;
        // When false, either outcome is accepted: a clip, or no clip together with an error
        // message.
        bool mustFail;
    } cases[] = {
        {"headers cut off", Bytes(bytes.begin(), bytes.begin() + 60), true},
        {"magic only", Bytes{'O', 'g', 'g', 'S'}, true},
        {"audio cut off half-way", Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2), false},
        {"garbage in the audio",
         [&] {
             Bytes b = bytes;
             // XOR with a non-zero value changes each of the 400 bytes, so the damage is the same
             // on every run.
             for (size_t i = b.size() / 2; i < b.size() / 2 + 400; ++i) b[i] ^= 0x5a;
             return b;
         }(),
         false},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = engine::AudioClip::decode(c.what, c.bytes, error);
        if (c.mustFail) {
            EXPECT_FALSE(clip) << c.what;
        }
        if (!clip) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(ClipLookup, MissingOrDamagedFilesAreLoggedOnceAndStaySilent) {
    audio_test::AudioRig r;
    testing_support::TempContent content;
    content.write("sounds/broken.wav", "RIFF....WAVEjunk");
    engine::Log::clear();
    auto& missing = r.source(nullptr, "Missing");
    missing.clipName = "fx/no_such_sound";
    missing.play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_TRUE(engine::Log::contains("no sound \"fx/no_such_sound\""));
    auto& broken = r.source(nullptr, "Broken");
    broken.clipName = "broken";
    broken.play();
    EXPECT_FALSE(broken.isPlaying());
    EXPECT_TRUE(engine::Log::contains("broken.wav"));
    // Both failures are logged by now. Playing the sources again must add no line, so a failed
    // lookup has to be remembered.
    size_t lines = engine::Log::lines().size();
    broken.play();
    missing.play();
    EXPECT_EQ(engine::Log::lines().size(), lines);
    r.h.step(2, audio_test::kDt);
}

TEST(ClipLookup, FindsAContentSoundWithoutItsExtension) {
    audio_test::AudioRig r;
    testing_support::TempContent content;
    Bytes w = wav({}, {0x00, 0x40, 0x00, 0x40});
    content.write("sounds/ui/tick.wav", std::string(w.begin(), w.end()));
    auto c = r.audio.clip("ui/tick");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frames(), 2);
    // The same pointer, not just equal samples, shows that the second lookup came from the cache.
    EXPECT_EQ(r.audio.clip("ui/tick"), c);  // decoded once
}

TEST(ClipLookup, ASceneChangeLetsGoOfTheClipsNoSourceHolds) {
    audio_test::AudioRig r;
    testing_support::TempContent content;
    Bytes w = wav({}, {0x00, 0x40, 0x00, 0x40});
    for (const char* name : {"sounds/ui/tick.wav", "sounds/ui/held.wav"})
        content.write(name, std::string(w.begin(), w.end()));
    content.write(
        "scenes/Holds.scene.json",
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "ui/held"}]}]})");
    // A weak pointer does not keep the clip alive, so its expiry shows when the cache lets go.
    std::weak_ptr<const engine::AudioClip> tick = r.audio.clip("ui/tick");
    ASSERT_FALSE(tick.expired()) << "the cache keeps it while the scene runs";
    ASSERT_FALSE(engine::SceneManager::loadNow("Holds"));
    EXPECT_TRUE(tick.expired()) << "the old scene's clip is gone";
    auto held = r.audio.clip("ui/held");
    ASSERT_TRUE(held);
    // The lookup must return the very clip that the new scene's source holds.
    EXPECT_EQ(held, r.h.component<engine::AudioSource>("/S")->clip())
        << "the new scene's is kept, decoded once";
    r.h.step(2, audio_test::kDt);
}
