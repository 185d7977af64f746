// Long clips are decoded as they play: a streamed clip must sound exactly like the same clip
// decoded whole, from any start, at any pitch, through loops and round the stream's ring.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What one run of the mixer left behind: interleaved stereo output, and the voice's state after
// the last block.
struct Played {
    std::vector<float> out;
    bool aliveAtEnd = false;
    double position = 0;
};

// Plays the clip on a mixer of its own, so two runs with equal arguments start from the same state
// and can be compared sample by sample. The duration is rounded down to whole blocks of 1024
// frames.
Played play(std::shared_ptr<const engine::AudioClip> clip, engine::Mixer::Params params, double from,
            double seconds) {
    engine::Mixer mixer;
    auto id = mixer.start(std::move(clip), params, 0, from);
    Played p;
    const int block = 1024;
    int blocks = static_cast<int>(seconds * engine::Mixer::kSampleRate / block);
    std::vector<float> buf(2 * block);
    for (int i = 0; i < blocks; ++i) {
        // Streams are topped up before each block, on the same thread, so the output does not
        // depend on timing.
        mixer.fillStreams();
        mixer.render(buf.data(), block);
        p.out.insert(p.out.end(), buf.begin(), buf.end());
    }
    p.aliveAtEnd = mixer.alive(id);
    p.position = mixer.position(id);
    return p;
}

TEST(StreamedClips, SoundLikeTheClipDecodedWhole) {
    auto bytes = readFile(SW_AUDIO_FIXTURES "/tone.ogg");  // 0.5 s, stereo, 44.1 kHz
    if (bytes.empty()) GTEST_SKIP() << "no Ogg fixture (sox missing at build time)";
    std::string error;
    auto whole = engine::AudioClip::decode("tone", bytes, error);
    ASSERT_TRUE(whole && !whole->streamed()) << error;
    // The last argument is the length in seconds beyond which a clip is streamed. With 0 even this
    // half-second tone is, while the default above leaves it decoded whole.
    auto streamed = engine::AudioClip::decode("tone", bytes, error, 0);
    ASSERT_TRUE(streamed && streamed->streamed()) << error;
    EXPECT_EQ(streamed->frames(), whole->frames());
    EXPECT_EQ(streamed->sampleRate(), whole->sampleRate());

    // The duration decides whether the voice should still be alive. At pitch 0.6 the 0.5 s tone
    // lasts about 0.83 s, so it is over within 1.2 s; looped voices have no end and must outlive
    // any duration.
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        double from, seconds;
        bool alive;
    };
    const Case cases[] = {
        {"from the start to its end", 1, false, 0, 0.7, false},
        {"from part-way", 1, false, 0.2, 0.5, false},
        {"looped past the ring's length", 1, true, 0, 4, true},
        {"looped at a higher pitch", 1.7f, true, 0.1, 2, true},
        {"at a lower pitch", 0.6f, false, 0, 1.2, false},
    };
    for (const Case& c : cases) {
        engine::Mixer::Params params{0.8f, 0.5f, c.pitch, c.loop};
        Played a = play(whole, params, c.from, c.seconds), b = play(streamed, params, c.from, c.seconds);
        ASSERT_EQ(a.out.size(), b.out.size()) << c.what;
        size_t differ = 0;
        // Samples must match exactly, with no tolerance. Counting the differences gives one
        // message per case instead of one for each sample.
        for (size_t i = 0; i < a.out.size(); ++i) differ += a.out[i] != b.out[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << c.what;
        EXPECT_EQ(b.aliveAtEnd, c.alive) << c.what;
        EXPECT_EQ(a.aliveAtEnd, b.aliveAtEnd) << c.what;
        EXPECT_NEAR(a.position, b.position, 1e-9) << c.what;
    }
}

TEST(StreamedClips, DamageFurtherInEndsTheVoice) {
    auto bytes = readFile(SW_AUDIO_FIXTURES "/tone.ogg");
    if (bytes.empty()) GTEST_SKIP() << "no Ogg fixture (sox missing at build time)";
    std::string error;
    auto good = engine::AudioClip::decode("tone", bytes, error, 0);
    ASSERT_TRUE(good);
    // The headers stay; the audio after the first pages is cut off.
    bytes.resize(bytes.size() / 2);
    // Claims the full frame count while holding half the bytes, so decoding runs dry before the
    // promised end.
    auto cut =
        std::make_shared<engine::AudioClip>("cut", good->channels(), good->sampleRate(), good->frames(),
                                            std::make_shared<const std::vector<uint8_t>>(bytes));
    // The voice loops, so with sound data it would still be alive after 2 s. Its end can only come
    // from the damage.
    Played p = play(cut, {1, 1, 1, true}, 0, 2);
    EXPECT_FALSE(p.aliveAtEnd);
}

// Music loaded from a file is read again as a voice starts rather than held in memory: it must
// sound the same as the clip decoded from memory, and a file gone by then leaves only silence.
TEST(StreamedClips, FromAFileReadWhenAVoiceStarts) {
    auto bytes = readFile(SW_AUDIO_FIXTURES "/tone.ogg");
    if (bytes.empty()) GTEST_SKIP() << "no Ogg fixture (sox missing at build time)";
    // The process id keeps test runs going on at the same time from sharing, and deleting, one
    // file.
    auto file = std::filesystem::temp_directory_path() / ("sw-stream-" + std::to_string(::getpid()) + ".ogg");
    std::filesystem::copy_file(SW_AUDIO_FIXTURES "/tone.ogg", file,
                               std::filesystem::copy_options::overwrite_existing);
    std::string error;
    auto inMemory = engine::AudioClip::decode("tone", bytes, error, 0);
    auto fromFile = engine::AudioClip::load(file.string(), error, 0);
    ASSERT_TRUE(inMemory && fromFile && fromFile->streamed()) << error;
    EXPECT_EQ(fromFile->frames(), inMemory->frames());
    Played a = play(inMemory, {1, 1, 1, false}, 0.1, 0.5), b = play(fromFile, {1, 1, 1, false}, 0.1, 0.5);
    EXPECT_EQ(a.out, b.out);

    // The clip object outlives its file, so the next start has to find the file gone.
    std::filesystem::remove(file);
    engine::Log::clear();
    engine::Mixer mixer;
    // Looping rules out a voice that merely reached its end: it must be dead as soon as start
    // returns.
    EXPECT_FALSE(mixer.alive(mixer.start(fromFile, {1, 1, 1, true}, 0, 0)));
    bool logged = false;
    for (auto& l : engine::Log::lines()) logged |= l.find(file.string()) != std::string::npos;
    EXPECT_TRUE(logged) << "the missing file is named in the log";
}

}  // namespace
