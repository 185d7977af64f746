/*
 * Loads TrueType files and bakes their glyphs into one square atlas per pixel size on demand. get
 * resolves a name to a shared, cached Font; face then returns the baked metrics, glyph boxes and
 * atlas for a size, and measure sums advances from it. Each face records the frame that last asked
 * for it, which lets a sweep after a scene change drop the idle ones. The font cache and the sweep
 * marker are shared by all fonts without a lock.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/AssetTrim.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"

namespace engine {

// stbtt_fontinfo points into data, so the bytes must stay unchanged and live as long as info does.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

constexpr int kFirst = 32, kCount = 224;

std::vector<std::string> candidates(const std::string& name) {
    const std::string sys = "/usr/share/fonts/truetype/";
    if (name == "regular")
        return {Paths::content("ui/fonts/Play-Regular.ttf"), sys + "play/Play-Regular.ttf",
                sys + "dejavu/DejaVuSans.ttf"};
    if (name == "bold")
        return {Paths::content("ui/fonts/Play-Bold.ttf"), sys + "play/Play-Bold.ttf",
                sys + "dejavu/DejaVuSans-Bold.ttf"};
    if (name == "digits")
        return {Paths::content("ui/fonts/DSEG7Classic-Regular.ttf"), sys + "dseg/DSEG7Classic-Regular.ttf"};
    if (!name.empty() && name[0] == '/') return {name};
    return {Paths::content(name), Paths::content("ui/fonts/" + name)};
}

bool readFile(const std::string& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !out.empty();
}

std::map<std::string, std::shared_ptr<Font>>& fonts() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

// Each pixel size has an atlas of its own, and the menus use sizes play does not. After a scene
// change, the sizes the new scene's first frame did not ask for go; a later need bakes them again.
uint64_t gKeepAskedFrom = 0;  // frame; 0 when no scene change is pending

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::get(const std::string& name) {
    // Registered once, on the first get. A trim in frame 100 sets the marker to 101, giving the
    // next frame a whole turn to ask for its sizes before face sweeps.
    static const AssetTrim::Id trim = AssetTrim::add([] { gKeepAskedFrom = Time::frameCount() + 1; });
    (void)trim;
    auto& cache = fonts();
    static std::set<std::string> reported;
    // A null result is cached too, so a missing font does not search the disk again on each call.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    for (const std::string& file : candidates(name)) {
        auto impl = std::make_unique<Impl>();
        // An unreadable or empty file moves on quietly to the next candidate; one that reads but
        // does not parse is logged first.
        if (!readFile(file, impl->data)) continue;
        int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
            log("ui: font file " + file + " is not a usable TrueType font");
            continue;
        }
        font.reset(new Font());
        font->file_ = file;
        font->impl_ = std::move(impl);
        break;
    }
    if (!font && name != "regular") {
        if (reported.insert(name).second) log("ui: font \"" + name + "\" not found; using the regular font");
        // The name becomes an alias: the same Font object is stored under both names, so they
        // share baked faces. The recursion ends there, as "regular" never takes this branch.
        font = get("regular");
    } else if (!font && reported.insert(name).second) {
        log("ui: no font found (install fonts-play or fonts-dejavu-core, or add content/ui/fonts/); texts "
            "are not drawn");
    }
    cache[name] = font;
    return font;
}

// The reference stays valid while other sizes are added, since map nodes do not move, but a later
// sweep may erase it. Ask again each frame rather than keeping it; the ask also marks the size as
// in use.
const Font::Face& Font::face(int px) {
    px = std::clamp(px, 4, 256);
    uint64_t frame = Time::frameCount();
    // Strictly later, so the marked frame has finished asking. With marker 101 the first call in
    // frame 102 or after drops faces last asked for before 101, in every cached font.
    if (gKeepAskedFrom && frame > gKeepAskedFrom) {
        for (auto& [name, font] : fonts())
            if (font)
                std::erase_if(font->faces_, [](auto& kv) { return kv.second.askedIn < gKeepAskedFrom; });
        gKeepAskedFrom = 0;
    }
    if (auto it = faces_.find(px); it != faces_.end()) {
        it->second.askedIn = frame;
        return it->second;
    }
    Face f;
    f.askedIn = frame;
    // The same height-based scale that the packer uses for a positive size, so these metrics match
    // the baked glyphs.
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    f.ascent = asc * scale;
    f.descent = desc * scale;
    // desc is normally negative, below the baseline, so subtracting it adds to the height.
    f.lineHeight = (asc - desc + gap) * scale;

    std::vector<stbtt_packedchar> packed(kCount);
    std::vector<unsigned char> alpha;
    int side = 128;
    // Doubles the side from 128 until the whole range fits, starting from a cleared bitmap each
    // time. At 4096 it stops and keeps whatever was packed.
    for (;; side *= 2) {
        alpha.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) break;
        int ok = stbtt_PackFontRange(&pc, impl_->data.data(), 0, static_cast<float>(px), kFirst, kCount,
                                     packed.data());
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }
    auto atlas = std::make_shared<UiBitmap>();
    atlas->width = atlas->height = side;
    atlas->rgba.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White in every pixel with coverage only in alpha, so filtering at a glyph's edge cannot
        // blend in a darker colour.
        atlas->rgba[i * 4 + 0] = atlas->rgba[i * 4 + 1] = atlas->rgba[i * 4 + 2] = 255;
        atlas->rgba[i * 4 + 3] = alpha[i];
    }
    f.atlas = atlas;
    f.glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const auto& p = packed[i];
        Glyph& g = f.glyphs[i];
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        g.u0 = p.x0 / static_cast<float>(side);
        g.v0 = p.y0 / static_cast<float>(side);
        g.u1 = p.x1 / static_cast<float>(side);
        g.v1 = p.y1 / static_cast<float>(side);
        g.advance = p.xadvance;
    }
    return faces_.emplace(px, std::move(f)).first->second;
}

float Font::measure(const std::string& utf8, int px) {
    const Face& f = face(px);
    float w = 0;
    // No kerning and no line breaks: a newline is below 32 and measures as '?'. Split lines before
    // calling.
    for (unsigned cp : decode(utf8)) w += f.glyph(cp).advance;
    return w;
}

std::vector<unsigned> Font::decode(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte promises; -1 marks a byte that
        // cannot start a character.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 5, 4 or 3 for n of 1, 2 or 3. Bytes C3 A9
        // give 3, then 3 * 64 + 41 = 233.
        unsigned cp = n == 0 ? c : c & (0x3F >> n);
        bool bad = false;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (bad) {
            out.push_back('?');
            // Skips only the lead byte, so valid text after a broken sequence survives: C3 41
            // reads as '?' and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

}  // namespace engine
