/*
 * Turns argv into an Options record in one pass. Each word is looked up in three tables, for
 * flags, texts and numbers; the latter two take the next word as their value, and setNumber checks
 * the numeric ones. A repeated option overwrites the earlier value. Rules that tie options
 * together run after the loop, so the order on the command line does not matter to them. On
 * failure the record may be partly filled.
 */
#include "app/Options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

// The whole text must be a number: "0.02" passes, "0.02s" and an empty text do not. The result is
// written even on failure.
bool toDouble(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

// Base 10 and nothing after the digits. strtol clamps a number too large for long to LONG_MAX, so
// a huge --level fails its INT_MAX limit where long has 64 bits.
bool toLong(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0';
}

}  // namespace

const char* usageText() {
    return "usage: steelwarden [options]\n"
           "  --headless            run without a window or sound device\n"
           "  --dt SECONDS          frame length when headless (default 0.016667)\n"
           "  --frames N            stop after N frames\n"
           "  --scene NAME          start in content/scenes/NAME.scene.json\n"
           "  --data-dir DIR        keep settings, analytics and logs in DIR\n"
           "  --content DIR         read game content from DIR\n"
           "  --script FILE         play a script of timed inputs and expectations\n"
           "  --print-tree          print the scene tree when the run ends\n"
           "  --stats               print frame-time statistics when the run ends\n"
           "  --seed N              seed the random source\n"
           "  --level N             start gameplay at level N (0 the tutorial)\n"
           "  --autoplay            with --level: the playtest bot plays the level (exit 0 complete)\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          fill the screen\n"
           "  --gles                draw through an OpenGL ES 3.0 context (the phone's API)\n"
           "  --fps N               cap the frame rate\n"
           "  --screenshot FILE     save the last frame as PNG (with --frames)\n"
           "  --help, --version\n";
}

namespace {

// Finds the Options member an option name stands for. A null member pointer means no match, and it
// differs from a pointer to the first member, so the result can be tested directly.
template <class M, size_t N>
M Options::*lookUp(const std::pair<const char*, M Options::*> (&table)[N], const std::string& name) {
    for (auto& [n, member] : table)
        if (name == n) return member;
    return nullptr;
}

// The options that take a number; false with `error` when the value does not fit.
bool setNumber(const std::string& a, const char* v, Options& o, std::string& error) {
    long n = 0;
    auto whole = [&](long min, long max, const char* what) {
        if (toLong(v, n) && n >= min && n <= max) return true;
        error = a + " needs " + what;
        return false;
    };
    // The comma expression stores the number only once whole() has accepted it, and yields true as
    // the result. The other whole-number options work the same way.
    if (a == "--frames") return whole(0, LONG_MAX, "a whole number of frames") && (o.frames = n, true);
    if (a == "--seed")
        return whole(0, 4294967295L, "a whole number") && (o.seed = static_cast<unsigned>(n), true);
    if (a == "--level") return whole(0, INT_MAX, "a level number") && (o.level = static_cast<int>(n), true);
    if (a == "--fps")
        return whole(0, 1000, "a frame rate up to 1000") && (o.fpsCap = static_cast<int>(n), true);
    if (a == "--dt") {
        // Zero, negative numbers, infinity and NaN all fail this range, so a frame has a real
        // length of at most one second.
        if (toDouble(v, o.dt) && o.dt > 0 && o.dt <= 1) return true;
        error = "--dt needs seconds between 0 and 1";
        return false;
    }
    // What is left is --window. A name added to kNumbers needs its own branch above, or its value
    // would be read as a size.
    int w = 0, h = 0;
    char x = 0;
    // "1280x720" gives three items with x in the middle; "1280*720" fails on the separator and
    // "100x720" on the smallest width.
    if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 160 || h < 120 || w > 16384 ||
        h > 16384) {
        error = "--window needs WIDTHxHEIGHT, for example 1280x720";
        return false;
    }
    o.width = w;
    o.height = h;
    return true;
}

const std::pair<const char*, bool Options::*> kFlags[] = {{"--headless", &Options::headless},
                                                          {"--print-tree", &Options::printTree},
                                                          {"--stats", &Options::stats},
                                                          {"--help", &Options::help},
                                                          {"-h", &Options::help},
                                                          {"--version", &Options::version},
                                                          {"--fullscreen", &Options::fullscreen},
                                                          {"--gles", &Options::gles},
                                                          {"--autoplay", &Options::autoplay}};
const std::pair<const char*, std::string Options::*> kTexts[] = {{"--scene", &Options::scene},
                                                                 {"--data-dir", &Options::dataDir},
                                                                 {"--content", &Options::contentDir},
                                                                 {"--script", &Options::script},
                                                                 {"--screenshot", &Options::screenshot}};
// The names setNumber handles; they are listed apart because their values need parsing and limits
// instead of a plain copy.
const char* const kNumbers[] = {"--dt", "--frames", "--seed", "--fps", "--window", "--level"};

}  // namespace

// Parsing does not stop at --help or --version: an unknown option after either still makes the
// call fail.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (auto flag = lookUp(kFlags, a)) {
            o.*flag = true;
            continue;
        }
        auto text = lookUp(kTexts, a);
        bool number = std::find(std::begin(kNumbers), std::end(kNumbers), a) != std::end(kNumbers);
        if (!text && !number) {
            error = "unknown option " + a;
            return false;
        }
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        // The next word is the value whatever it looks like, so "--scene --stats" names a scene
        // and leaves statistics off.
        const char* v = argv[++i];
        if (text)
            o.*text = v;
        else if (!setNumber(a, v, o, error))
            return false;
    }
    // The name becomes part of a file name under content/scenes, so separators and ".." are
    // refused to keep it in that folder.
    if (o.scene.find('/') != std::string::npos || o.scene.find("..") != std::string::npos) {
        error = "--scene takes a scene name, not a path";
        return false;
    }
    // This tests whether a level was given, not its value, so level 0 counts too. Naming GamePlay
    // as well is allowed because it agrees.
    if (o.level && !o.scene.empty() && o.scene != "GamePlay") {
        error = "--level starts in GamePlay; leave out --scene";
        return false;
    }
    if (o.autoplay && !o.level) {
        error = "--autoplay plays a level: give it --level N";
        return false;
    }
    return true;
}
