#pragma once
// The Steel Warden splash: a steel-blue shield emblem scales in with a small overshoot, the
// title rises in letter by letter under it, a band of light sweeps across both, and the picture
// fades out. Also the soft sound that goes with it. Everything is computed, nothing is loaded
// but the title font.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class SplashAnimation {
  public:
    static constexpr double kSeconds = 2.5;

    SplashAnimation(int width, int height, const std::string& fontFile);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void render(double t, std::vector<uint8_t>& rgba) const;  // the picture at t seconds
    std::vector<float> sound(int sampleRate) const;           // mono, the whole length

  private:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // placed bitmap, screen pixels
        std::vector<uint8_t> coverage;
    };
    float emblemCoverage(float x, float y, float pixelsPerUnit, float& rim, float& groove, float& mark) const;

    int width_, height_;
    float unit_;  // pixels per 720p pixel
    std::vector<Glyph> glyphs_;
    int titleTop_ = 0, titleBottom_ = 0, titleLeft_ = 0, titleRight_ = 0;
    std::string error_;
};

}  // namespace tools
