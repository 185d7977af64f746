// splashgen: renders the splash animation and encodes it as an H.264 MP4 with a soft sound.
//   splashgen --out FILE.mp4 --font FILE.ttf [--size WxH] [--fps N]

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/splash/MovieEncoder.h"
#include "tools/splash/SplashAnimation.h"

// Exit code 2 means a bad command line, 1 a failure while working.
int main(int argc, char** argv) {
    std::string out, font;
    tools::MovieEncoderSettings settings;
    // The same rate is passed to sound() below; encoder and samples have to agree on it.
    settings.audioRate = 48000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value matches no branch and ends in the usage message.
        // A --size that does not parse as two numbers goes there too, because the parsing is part
        // of the condition.
        bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue)
            out = argv[++i];
        else if (a == "--font" && hasValue)
            font = argv[++i];
        else if (a == "--fps" && hasValue)
            settings.fps = std::atoi(argv[++i]);
        else if (a == "--size" && hasValue &&
                 std::sscanf(argv[++i], "%dx%d", &settings.width, &settings.height) == 2) {
        } else {
            std::fprintf(stderr, "usage: splashgen --out FILE.mp4 --font FILE.ttf [--size WxH] [--fps N]\n");
            return 2;
        }
    }
    if (out.empty() || font.empty()) {
        std::fprintf(stderr, "splashgen: --out and --font are required\n");
        return 2;
    }

    tools::SplashAnimation art(settings.width, settings.height, font);
    if (!art.ok()) {
        std::fprintf(stderr, "splashgen: %s\n", art.error().c_str());
        return 1;
    }
    // Written beside the target and renamed at the end, so a stopped build leaves no half movie.
    std::string partial = out + ".partial";
    std::error_code ec;
    // The error_code overload does not throw. ec is not read here; the rename sets it afresh.
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    tools::MovieEncoder encoder;
    if (!encoder.open(partial, settings)) {
        std::fprintf(stderr, "splashgen: %s\n", encoder.error().c_str());
        return 1;
    }
    // Only a warning: the film is still made with the codec the encoder reports.
    if (encoder.videoCodec() != "libx264")
        std::fprintf(stderr, "splashgen: warning: no libx264 encoder; the splash is %s, not H.264\n",
                     encoder.videoCodec().c_str());

    // Rounded, as the length need not be a whole number of frames: 30 fps gives 75, while 25 fps
    // gives 62.5 and so 63.
    const int frames = static_cast<int>(std::lround(tools::SplashAnimation::kSeconds * settings.fps));
    std::vector<uint8_t> picture;
    for (int f = 0; f < frames; ++f) {
        // Time comes from the frame number rather than a running sum, so no error builds up; at 30
        // fps the last picture is at 74/30, about 2.467 s.
        art.render(static_cast<double>(f) / settings.fps, picture);
        if (!encoder.addFrame(picture.data())) {
            std::fprintf(stderr, "splashgen: %s\n", encoder.error().c_str());
            return 1;
        }
    }
    // The sound is handed over in one block after all the pictures, and finish() runs only if that
    // succeeded.
    std::vector<float> sound = art.sound(settings.audioRate);
    if (!encoder.addAudio(sound.data(), sound.size()) || !encoder.finish()) {
        std::fprintf(stderr, "splashgen: %s\n", encoder.error().c_str());
        return 1;
    }
    // Only now does the target name appear. Both names share a directory, so this is a plain
    // rename, and it must wait until finish() has succeeded.
    std::filesystem::rename(partial, out, ec);
    if (ec) {
        std::fprintf(stderr, "splashgen: cannot move %s to %s: %s\n", partial.c_str(), out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("splashgen: %s, %dx%d, %d frames at %d fps, %s with AAC sound\n", out.c_str(), settings.width,
                settings.height, frames, settings.fps, encoder.videoCodec().c_str());
    return 0;
}
