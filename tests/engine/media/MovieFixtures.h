#pragma once
// Small movies made by the same encoder the build uses. Frame i shows palette colour i (mod the
// palette size) on its top half and black below, so tests can tell which picture is on screen,
// which way up it is and whether red and blue were swapped.

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "tools/splash/MovieEncoder.h"

namespace mediatest {

struct Rgb {
    int r, g, b;
};

inline constexpr std::array<Rgb, 6> kPalette = {{
    {200, 40, 40},
    {40, 190, 60},
    {40, 60, 200},
    {220, 210, 60},
    {60, 200, 200},
    {235, 235, 235},
}};

struct FixtureMovie {
    int width = 64, height = 48, fps = 10, frames = 10;
    bool audio = false;  // a quiet 440 Hz tone for the whole length
};

inline bool writeMovie(const std::string& path, const FixtureMovie& m, std::string* error = nullptr) {
    tools::MovieEncoder enc;
    tools::MovieEncoderSettings s;
    s.width = m.width;
    s.height = m.height;
    s.fps = m.fps;
    s.audioRate = m.audio ? 48000 : 0;
    s.crf = 12;
    bool ok = enc.open(path, s);
    std::vector<uint8_t> px(static_cast<size_t>(m.width) * m.height * 4);
    for (int f = 0; ok && f < m.frames; ++f) {
        Rgb c = kPalette[f % kPalette.size()];
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * m.width + x) * 4];
                bool top = y < m.height / 2;
                p[0] = static_cast<uint8_t>(top ? c.r : 0);
                p[1] = static_cast<uint8_t>(top ? c.g : 0);
                p[2] = static_cast<uint8_t>(top ? c.b : 0);
                p[3] = 255;
            }
        ok = enc.addFrame(px.data());
    }
    if (ok && m.audio) {
        std::vector<float> tone(static_cast<size_t>(48000.0 * m.frames / m.fps));
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * std::sin(6.2831853f * 440 * i / 48000.0f);
        ok = enc.addAudio(tone.data(), tone.size());
    }
    ok = ok && enc.finish();
    if (!ok && error) *error = enc.error();
    return ok;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Deterministic noise, for files that must be garbage the same way every run.
inline std::string noise(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

// The colour at (x, y) of an RGBA picture.
inline Rgb pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

inline bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How many log lines so far contain the text: a failure must be told once, not every frame.
inline int logCount(std::string_view text) {
    int n = 0;
    for (const auto& line : engine::Log::lines()) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace mediatest
