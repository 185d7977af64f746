#include "app/Options.h"

#include <cstdlib>
#include <cstring>

namespace {

bool toDouble(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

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
           "  --seed N              seed the random source\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          fill the screen\n"
           "  --fps N               cap the frame rate\n"
           "  --screenshot FILE     save the last frame as PNG (with --frames)\n"
           "  --help, --version\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--print-tree") o.printTree = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--dt") {
            if (!value(v) || !toDouble(v, o.dt) || o.dt <= 0 || o.dt > 1) {
                if (error.empty()) error = "--dt needs seconds between 0 and 1";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v) || !toLong(v, o.frames) || o.frames < 0) {
                if (error.empty()) error = "--frames needs a whole number of frames";
                return false;
            }
        } else if (a == "--seed") {
            long s;
            if (!value(v) || !toLong(v, s) || s < 0) {
                if (error.empty()) error = "--seed needs a whole number";
                return false;
            }
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--fps") {
            long f;
            if (!value(v) || !toLong(v, f) || f < 0 || f > 1000) {
                if (error.empty()) error = "--fps needs a frame rate";
                return false;
            }
            o.fpsCap = static_cast<int>(f);
        } else if (a == "--window") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 160 || h < 120 || w > 16384 ||
                h > 16384) {
                error = "--window needs WIDTHxHEIGHT, for example 1280x720";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return false;
            o.contentDir = v;
        } else if (a == "--script") {
            if (!value(v)) return false;
            o.script = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.scene.find('/') != std::string::npos || o.scene.find("..") != std::string::npos) {
        error = "--scene takes a scene name, not a path";
        return false;
    }
    return true;
}
