// Every sound the sound list names, as the build made it: readable, audible, not clipped, and of
// the length its recipe asks for. Sounds cut from fetched packages are skipped when the build
// had no network and made none.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "tests/engine/audio/AudioTestSupport.h"

TEST(BuiltSounds, EachIsReadableAudibleAndInRange) {
    std::ifstream in(SW_SOUND_LIST);
    ASSERT_TRUE(in) << "no sound list at " << SW_SOUND_LIST;
    auto list = nlohmann::json::parse(in);
    audio_test::AudioRig r;
    int checked = 0, skipped = 0;
    for (auto& [name, entry] : list["sounds"].items()) {
        bool fetched = entry.contains("from");
        std::string file;
        for (auto& dir : engine::AudioSystem::searchDirs())
            for (const char* ext : {".ogg", ".wav"})
                if (file.empty() && std::ifstream(dir + "/" + name + ext)) file = dir + "/" + name + ext;
        if (file.empty() && fetched) {
            ++skipped;
            continue;
        }
        ASSERT_FALSE(file.empty()) << name << ": synthesized sounds are always built";
        std::string error;
        auto played = engine::AudioClip::load(file, error);
        ASSERT_TRUE(played) << error;
        // Every sample is looked at, so long ones (played streamed) are decoded whole here.
        auto clip = engine::AudioClip::load(file, error, std::numeric_limits<double>::infinity());
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(played->frames(), clip->frames()) << name;
        double peak = 0, sum = 0;
        const int64_t n = clip->frames() * clip->channels();
        for (int64_t i = 0; i < n; ++i) {
            double v = std::abs(clip->data()[i]) / 32768.0;
            peak = std::max(peak, v);
            sum += v * v;
        }
        double rms = std::sqrt(sum / static_cast<double>(n));
        EXPECT_GT(rms, 0.01) << name << " is (nearly) silent";
        EXPECT_LT(peak, 0.999) << name << " clips";
        double lo = entry.value("minSeconds", 0.02), hi = entry.value("maxSeconds", 3.0);
        EXPECT_GE(clip->length(), lo) << name;
        EXPECT_LE(clip->length(), hi) << name;
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no sounds built";
    if (skipped > 0) std::printf("%d fetched sounds not built (no network at build time)\n", skipped);
}
