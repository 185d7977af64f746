/*
 * Paints one moment of a splash picture into an RGBA buffer and synthesises the sound that runs
 * beside it. The constructor does the font work once: it rasterises the title's letters, fixes
 * their resting places and stores them, or sets error_ and leaves no letters. render() then works
 * from the time alone, painting backdrop, accent line, emblem and title back to front into a float
 * picture. Beside that picture it keeps a per-pixel metal weight, which the closing light sweep
 * reads. sound() shares no state with render(), only the same moments in seconds, so a time
 * changed in one has to be changed in the other.
 */
#include "tools/splash/SplashAnimation.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

struct Rgb {
    float r, g, b;
};

// Splits 0xRRGGBB into channels from 0 to 1, with no gamma step: 0x5b8fc7 gives 91/255, 143/255
// and 199/255.
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Eased step from 0 at e0 to 1 at e1, flat outside that range. The slope is zero at both ends, so
// motions start and stop without a jerk: a quarter of the way gives 0.156, halfway gives 0.5. e0
// and e1 must differ, since their difference is the divisor.
float smooth(float e0, float e1, float x) {
    float u = clamp01((x - e0) / (e1 - e0));
    return u * u * (3 - 2 * u);
}
float easeOutBack(float u) {  // overshoots a little, then settles at 1
    // c1 sets the overshoot. With this value the curve starts at 0, peaks at about 1.10 near u =
    // 0.58 and returns to exactly 1 at u = 1.
    const float c1 = 1.70158f, c3 = c1 + 1;
    float v = u - 1;
    return 1 + c3 * v * v * v + c1 * v * v;
}

constexpr const char* kTitle = "STEEL WARDEN";
// The emblem, in its own units: the shield is 2 wide, its top at y = -1.05 and its point at 1.35.
constexpr float kShieldTip = 1.35f;
constexpr float kRimWidth = 0.11f, kGrooveWidth = 0.035f;
constexpr float kEmblemRadius = 120;    // 720p pixels per emblem unit
constexpr float kEmblemCentre = 0.40f;  // of the height; the shield's middle (unit y 0.15) sits here
// These are 720p pixels and must be multiplied by unit_: on a 1080 line picture unit_ is 1.5 and
// the baseline falls at 840.
constexpr float kBaseline = 560, kTitleSize = 84, kLetterGap = 7, kAccentY = 590;

// Signed distance to the shield outline (positive inside), in emblem units.
float shieldDistance(float x, float y) {
    float ax = std::fabs(x);
    // The top edge is a shallow parabola. Dividing the height difference by the length of its
    // gradient turns it into an approximate true distance, so rim and groove keep an even width
    // along curves and slopes.
    float top = (y - (-1.05f + 0.10f * x * x)) / std::sqrt(1 + 0.04f * x * x);
    float side;
    if (y <= 0.1f) {
        side = 1 - ax;
    } else {
        // Below y = 0.1 the half width shrinks as 1 - u^1.8, from 1 down to 0 at the tip. Past the
        // tip there is no side left to measure from, so the distance to the tip itself is used,
        // negated because the point is outside.
        float u = (y - 0.1f) / (kShieldTip - 0.1f);
        if (u >= 1) {
            side = -std::hypot(y - kShieldTip, ax);
        } else {
            float w = 1 - std::pow(u, 1.8f);
            float slope = 1.8f * std::pow(u, 0.8f) / (kShieldTip - 0.1f);
            side = (w - ax) / std::sqrt(1 + slope * slope);
        }
    }
    // A point is inside only if it is inside both edges, hence the smaller distance.
    return std::min(top, side);
}

// The raised mark on the field: a gem, a chevron and a blade pointing down.
float markDistance(float x, float y) {
    float ax = std::fabs(x);
    constexpr float k = 0.62f;
    // The chevron's apex is at y = -0.35 and its arms run downwards by 0.62 per unit of x. It is
    // 0.12 thick to each side of its centre line and cut off at |x| = 0.66.
    float chevron = std::min(0.12f - std::fabs(y - (-0.35f + k * ax)) / std::sqrt(1 + k * k), 0.66f - ax);
    // The blade keeps its half width down to y = 0.7, then narrows to nothing at y = 1.0; at 0.85
    // it is 0.0475. The divisor 1.05 is the slant correction for that taper.
    float halfWidth = y < 0.7f ? 0.095f : 0.095f * (1.0f - y) / 0.3f;
    float blade = std::min({(halfWidth - ax) / (y < 0.7f ? 1.0f : 1.05f), y + 0.05f, 1.0f - y});
    float gem = 0.085f - std::hypot(x, y + 0.72f);
    // The largest distance joins the shapes: being inside one of them is enough.
    return std::max({chevron, blade, gem});
}

}  // namespace

SplashAnimation::SplashAnimation(int width, int height, const std::string& fontFile)
    : width_(width), height_(height), unit_(height / 720.0f) {
    std::ifstream in(fontFile, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    // The empty test must come first, because the font offset lookup reads the data. The font info
    // keeps pointers into that buffer, so data has to outlive every stbtt call below.
    if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error_ = "cannot read the font " + fontFile;
        return;
    }
    float px = stbtt_ScaleForPixelHeight(&font, kTitleSize * unit_);
    float gap = kLetterGap * unit_;

    std::string title = kTitle;
    // First pass: measure the whole line so it can be centred. Gap and kerning count only between
    // letters, not after the last one; the placing loop has to advance by the same amounts or the
    // title drifts off centre.
    float total = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, title[i], &advance, &bearing);
        total += advance * px + (i + 1 < title.size()
                                     ? gap + stbtt_GetCodepointKernAdvance(&font, title[i], title[i + 1]) * px
                                     : 0);
    }
    float pen = (width_ - total) / 2;
    int baseline = static_cast<int>(kBaseline * unit_);
    // Start the bounds inside out, so the first glyph with a bitmap sets them through min and max.
    titleTop_ = height_, titleBottom_ = 0, titleLeft_ = width_, titleRight_ = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, title[i], &advance, &bearing);
        Glyph g;
        int xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, 0, px, title[i], &g.w, &g.h, &xoff, &yoff);
        if (bitmap) {
            // The offsets lead from the pen position on the baseline to the bitmap's top left
            // corner; yoff is negative for a letter standing above the baseline.
            g.x = static_cast<int>(std::lround(pen)) + xoff;
            g.y = baseline + yoff;
            g.coverage.assign(bitmap, bitmap + g.w * g.h);
            stbtt_FreeBitmap(bitmap, nullptr);
            titleTop_ = std::min(titleTop_, g.y);
            titleBottom_ = std::max(titleBottom_, g.y + g.h);
            titleLeft_ = std::min(titleLeft_, g.x);
            titleRight_ = std::max(titleRight_, g.x + g.w);
        }
        glyphs_.push_back(std::move(g));  // spaces too, so glyph i is letter i of the title
        pen += advance * px + gap;
        if (i + 1 < title.size()) pen += stbtt_GetCodepointKernAdvance(&font, title[i], title[i + 1]) * px;
    }
}

// Keeps nothing between calls, so moments can be rendered in any order. The buffer is resized to
// width * height * 4 and fully overwritten, top row first.
void SplashAnimation::render(double seconds, std::vector<uint8_t>& rgba) const {
    const int W = width_, H = height_;
    const float t = static_cast<float>(seconds), u = unit_;
    std::vector<Rgb> px(static_cast<size_t>(W) * H);
    std::vector<float> metal(px.size(), 0.0f);  // what the light sweep brightens

    // Backdrop: dark steel, with a blue glow that comes up with the emblem.
    const float cx = W * 0.5f, cy = H * kEmblemCentre;
    const float emblemIn = smooth(0.1f, 0.35f, t);
    const Rgb top = hex(0x0a111c), bottom = hex(0x151f2c), glow = hex(0x2b5282);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float r = std::hypot(x - cx, y - cy) / (380 * u);
            Rgb c = mix(top, bottom, static_cast<float>(y) / H);
            c = mix(c, glow, 0.38f * emblemIn * std::exp(-r * r));
            float edge = std::hypot((x - cx) / W, (y - H * 0.5f) / H);
            px[static_cast<size_t>(y) * W + x] = scale(c, 1 - 0.55f * edge * edge);
        }

    // Accent line under the title, drawn out from the middle.
    const float reach = 270 * u * smooth(1.0f, 1.5f, t);
    // reach is a divisor below, so the line is skipped until it is at least half a pixel long.
    if (reach > 0.5f) {
        const Rgb accent = hex(0x5b8fc7);
        int y0 = static_cast<int>(kAccentY * u), thick = std::max(2, static_cast<int>(std::lround(3 * u)));
        for (int y = y0; y < y0 + thick && y < H; ++y)
            for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
                if (x < 0 || x >= W) continue;
                float d = std::fabs(x - cx) / reach;
                auto& p = px[static_cast<size_t>(y) * W + x];
                p = mix(p, accent, clamp01(1 - d * d));
            }
    }

    // Emblem: scales in from small with an overshoot.
    const float grow = 0.15f + 0.85f * easeOutBack(clamp01((t - 0.1f) / 0.7f));
    const float ppu = kEmblemRadius * u * grow;  // pixels per emblem unit
    if (emblemIn > 0) {
        const Rgb rimLight = hex(0xd5dde6), rimDark = hex(0x6f7d8d), groove = hex(0x101823);
        const Rgb fieldTop = hex(0x5289c2), fieldBottom = hex(0x1a3b61);
        const Rgb markLight = hex(0xf1f4f8), markDark = hex(0x93a3b5);
        // The box leaves a margin of 0.1 unit around the shield. It is cut to the picture, so the
        // loops need no bounds test.
        int x0 = std::max(0, static_cast<int>(cx - 1.1f * ppu)),
            x1 = std::min(W - 1, static_cast<int>(cx + 1.1f * ppu));
        int y0 = std::max(0, static_cast<int>(cy - 1.3f * ppu)),
            y1 = std::min(H - 1, static_cast<int>(cy + 1.3f * ppu));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Sample at the pixel's centre. The 0.15 puts the shield's middle, halfway between
                // -1.05 and 1.35, at cy.
                float ex = (x + 0.5f - cx) / ppu, ey = (y + 0.5f - cy) / ppu + 0.15f;
                float d = shieldDistance(ex, ey);
                // Distance in pixels plus a half gives an edge one pixel wide: 0.5 when the
                // outline passes through the pixel's centre, 1 from half a pixel inside. The
                // layers below blend the same way.
                float cover = clamp01(d * ppu + 0.5f);
                if (cover <= 0) continue;
                float down = clamp01((ey + 1.05f) / 2.4f);
                // Rim lit from the upper left; the field a little brighter there too.
                float bevel = clamp01(0.5f - 0.35f * ex - 0.35f * ey);
                Rgb c = mix(rimDark, rimLight, clamp01(0.25f + 0.75f * bevel - 0.3f * down));
                float inGroove = clamp01((d - kRimWidth) * ppu + 0.5f);
                c = mix(c, groove, inGroove);
                float inField = clamp01((d - kRimWidth - kGrooveWidth) * ppu + 0.5f);
                Rgb field = mix(fieldTop, fieldBottom, down);
                field = scale(field, 1 + 0.25f * clamp01(0.6f - std::hypot(ex + 0.35f, ey + 0.6f)));
                c = mix(c, field, inField);
                // The second factor keeps the mark at least 0.2 units in from the outline, clear
                // of rim and groove.
                float inMark = clamp01(markDistance(ex, ey) * ppu + 0.5f) * clamp01((d - 0.2f) * ppu + 0.5f);
                c = mix(c, mix(markLight, markDark, clamp01((ey + 0.8f) / 1.8f)), inMark);
                auto& p = px[static_cast<size_t>(y) * W + x];
                float a = cover * emblemIn;
                p = mix(p, c, a);
                // The rim and the mark take the sweep in full, the plain field only 0.4 of it.
                metal[static_cast<size_t>(y) * W + x] = a * (1 - 0.6f * inField + 0.6f * inMark);
            }
    }

    // Title: each letter fades in and rises into place, a little after the one before.
    const Rgb fillTop = hex(0xf4f7fa), fillBottom = hex(0xa4b8cc);
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        const Glyph& g = glyphs_[i];
        // Letter 0 starts at 0.75 s and the last, letter 11, at 1.19 s, so the title is complete
        // by 1.49 s. The space uses up a step as well.
        float start = 0.75f + 0.04f * static_cast<float>(i);
        float a = smooth(start, start + 0.3f, t);
        if (a <= 0 || g.coverage.empty()) continue;
        // A positive lift moves the letter down: it starts 18 720p pixels low and reaches its
        // place as a gets to 1.
        int lift = static_cast<int>(std::lround((1 - a) * 18 * u));
        for (int pass = 0; pass < 2; ++pass) {  // a soft shadow first, then the letter
            int dx = pass == 0 ? static_cast<int>(3 * u) : 0,
                dy = (pass == 0 ? static_cast<int>(4 * u) : 0) + lift;
            for (int gy = 0; gy < g.h; ++gy)
                for (int gx = 0; gx < g.w; ++gx) {
                    int x = g.x + gx + dx, y = g.y + gy + dy;
                    if (x < 0 || y < 0 || x >= W || y >= H) continue;
                    float cov = g.coverage[static_cast<size_t>(gy) * g.w + gx] / 255.0f * a;
                    if (cov <= 0) continue;
                    auto& p = px[static_cast<size_t>(y) * W + x];
                    if (pass == 0) {
                        p = scale(p, 1 - 0.6f * cov);
                    } else {
                        float v = clamp01(static_cast<float>(y - titleTop_) /
                                          std::max(1, titleBottom_ - titleTop_));
                        p = mix(p, mix(fillTop, fillBottom, v), cov);
                        auto& m = metal[static_cast<size_t>(y) * W + x];
                        // Take the larger weight, so a faint letter edge never dulls metal already
                        // there.
                        m = std::max(m, cov);
                    }
                }
        }
    }

    // A band of light sweeps left to right across the metal; fade in from and out to black.
    const float sweep = -0.25f + 1.5f * smooth(1.15f, 2.0f, t);
    const float fade = smooth(0.0f, 0.25f, t) * (1 - smooth(2.2f, 2.5f, t));
    rgba.resize(px.size() * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            size_t i = static_cast<size_t>(y) * W + x;
            // Shifting x by the row slants the band, its top leaning right. On a 1280x720 picture
            // the top row is 126 pixels ahead of the middle one.
            float q = (x + 0.35f * (y - H * 0.5f)) / W - sweep;
            float light = std::exp(-(q * q) / (0.045f * 0.045f)) * (0.03f + 0.6f * metal[i]);
            Rgb c = px[i];
            float out[3] = {c.r + light, c.g + light, c.b + light * 0.9f};
            for (int k = 0; k < 3; ++k)
                rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(clamp01(out[k] * fade) * 255));
            rgba[i * 4 + 3] = 255;
        }
}

// Gives kSeconds * rate samples, 120000 at 48000 Hz. The voices' peaks add up to about 0.26, so no
// limiting is needed.
std::vector<float> SplashAnimation::sound(int rate) const {
    const size_t n = static_cast<size_t>(kSeconds * rate);
    std::vector<float> out(n);
    constexpr float kTau = 6.2831853f;
    // A fixed seed makes each call return the same sound. The generator relies on unsigned
    // wrap-around.
    uint32_t noise = 0x2545F491u;
    float low = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        // A low swell as the emblem comes in.
        float swell = smooth(0.0f, 0.7f, t) * std::exp(-std::max(0.0f, t - 0.7f) * 1.6f);
        float v = 0.05f * swell * (std::sin(kTau * 110 * t) + 0.6f * std::sin(kTau * 165 * t));
        // A struck-metal ring when it lands: partials of a free bar, each dying at its own rate.
        if (t >= 0.8f) {
            // Time since the strike: the sines start from zero, so the ring comes in without a
            // click.
            float s = t - 0.8f;
            v += 0.07f * std::exp(-s * 2.2f) * std::sin(kTau * 587 * s);
            v += 0.035f * std::exp(-s * 4.5f) * std::sin(kTau * 587 * 2.76f * s);
            v += 0.015f * std::exp(-s * 9.0f) * std::sin(kTau * 587 * 5.40f * s);
        }
        // A breath of filtered noise with the light sweep.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and are mapped to -1 up to just under 1.
        float white = static_cast<float>(noise >> 8) / static_cast<float>(1 << 24) * 2 - 1;
        // A one-pole low-pass whose state carries from sample to sample, so samples must be made
        // in order. The 0.08 is per sample, so the tone of the noise shifts with the rate.
        low += 0.08f * (white - low);
        float breath = smooth(1.15f, 1.55f, t) * (1 - smooth(1.6f, 2.1f, t));
        v += 0.06f * breath * low;
        out[i] = v * (1 - smooth(2.2f, 2.5f, t));
    }
    return out;
}

}  // namespace tools
