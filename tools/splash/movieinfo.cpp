// movieinfo: what the game's movie decoder makes of a file, how long each picture takes to
// decode and convert, and optionally one decoded picture as a PNG.
//   movieinfo FILE [--png SECONDS OUT.png] [--repeat N]

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/MovieDecoder.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: movieinfo FILE [--png SECONDS OUT.png] [--repeat N]\n");
        return 2;
    }
    std::string file = argv[1], png;
    // Negative means no picture was asked for.
    double pngAt = -1;
    int repeat = 3;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // --png takes two values, so two more arguments must follow it.
        if (a == "--png" && i + 2 < argc) {
            pngAt = std::atof(argv[++i]);
            png = argv[++i];
        } else if (a == "--repeat" && i + 1 < argc) {
            // At least one run, even when atoi gives 0 for text that is not a number; opens
            // therefore has an entry to report.
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "movieinfo: unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> perFrame, opens;
    engine::MovieFrame frame, chosen;
    int64_t pictures = 0, audio = 0, bad = 0;
    for (int run = 0; run < repeat; ++run) {
        // A fresh decoder each run, so opening is measured every time and each run decodes from
        // the start.
        engine::MovieDecoder decoder;
        auto t0 = Clock::now();
        if (!decoder.open(file)) {
            std::fprintf(stderr, "movieinfo: %s: %s\n", file.c_str(), decoder.error().c_str());
            return 1;
        }
        opens.push_back(ms(Clock::now() - t0));
        if (run == 0) {
            const auto& in = decoder.info();
            std::printf("%s: %s %dx%d, %.3f fps, %.3f s, sound: %s (%d Hz)\n", file.c_str(),
                        in.videoCodec.c_str(), in.width, in.height, in.frameRate, in.duration,
                        in.hasAudio ? "yes" : "no", in.audioSampleRate);
        }
        for (;;) {
            auto t1 = Clock::now();
            // The call that returns false is left out of the timings.
            if (!decoder.next(frame)) break;
            perFrame.push_back(ms(Clock::now() - t1));
            // Each picture not later than the wanted time replaces the one before, which leaves
            // the picture on show at that moment. With pictures at 0, 0.033 and 0.067 s, asking
            // for 0.05 keeps the second. The small tolerance accepts a time that differs only by
            // rounding. The copy is made after the clock was read, so it does not count as
            // decoding time.
            if (run == 0 && pngAt >= 0 && frame.time <= pngAt + 1e-6) chosen = frame;
        }
        // next() returning false ends the loop in either case; the error text tells a failure from
        // the normal end.
        if (!decoder.error().empty()) std::printf("decoding stopped: %s\n", decoder.error().c_str());
        // The counters are overwritten, so the report shows the last run's, while the timings are
        // pooled over all runs.
        pictures = decoder.picturesDecoded();
        audio = decoder.audioFramesDecoded();
        bad = decoder.badPackets();
    }
    // Sorting lets the median and the 90th percentile be read by index: of 225 timings they are
    // entries 112 and 202, counted from 0.
    std::sort(perFrame.begin(), perFrame.end());
    std::sort(opens.begin(), opens.end());
    double sum = 0;
    for (double v : perFrame) sum += v;
    // With no timings the mean would divide by zero and back() would have no element to return.
    if (!perFrame.empty())
        std::printf(
            "pictures %lld, sound frames %lld (%.3f s at %d Hz), bad packets %lld\n"
            "open: median %.2f ms; per picture (decode + RGBA): median %.2f ms, mean %.2f ms, "
            "90th %.2f ms, max %.2f ms over %d runs\n",
            static_cast<long long>(pictures), static_cast<long long>(audio),
            static_cast<double>(audio) / engine::MovieDecoder::kAudioRate, engine::MovieDecoder::kAudioRate,
            static_cast<long long>(bad), opens[opens.size() / 2], perFrame[perFrame.size() / 2],
            sum / static_cast<double>(perFrame.size()), perFrame[perFrame.size() * 9 / 10], perFrame.back(),
            repeat);
    if (!png.empty()) {
        // Still empty if no picture came at or before the wanted time, or if that time was
        // negative.
        if (chosen.rgba.empty()) {
            std::fprintf(stderr, "movieinfo: no picture at %.3f s\n", pngAt);
            return 1;
        }
        // Four channels, with rows packed at width * 4 bytes; a zero result means the write
        // failed.
        if (!stbi_write_png(png.c_str(), chosen.width, chosen.height, 4, chosen.rgba.data(),
                            chosen.width * 4)) {
            std::fprintf(stderr, "movieinfo: cannot write %s\n", png.c_str());
            return 1;
        }
        std::printf("picture %lld at %.3f s written to %s\n", static_cast<long long>(chosen.index),
                    chosen.time, png.c_str());
    }
    return 0;
}
