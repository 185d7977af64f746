#pragma once
// The game's command line.

#include <optional>
#include <string>

struct Options {
    bool headless = false;
    double dt = 1.0 / 60.0;  // frame length in headless runs
    long frames = -1;        // stop after this many frames; -1: run until quit
    std::string scene;       // first scene; empty: the game's own start
    std::string dataDir;
    std::string contentDir;
    std::string script;
    bool printTree = false;
    bool stats = false;  // print frame-time statistics at exit
    bool help = false;
    bool version = false;
    std::optional<unsigned> seed;
    std::optional<int> level;  // enter gameplay at this level, as its card would
    bool autoplay = false;     // with --level: the playtest bot plays it; exit 0 complete, 1 not
    // Window mode.
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool gles = false;       // an OpenGL ES 3.0 context, the phone's API, instead of 3.3 core
    int fpsCap = 0;          // 0: vsync only
    std::string screenshot;  // write the last frame here (with --frames)
};

// Parses argv; on a fault returns false with `error` saying what is wrong.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usageText();
