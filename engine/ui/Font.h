#pragma once
// A TrueType font baked into glyph atlases, one per pixel size, for Latin-1 text. Fonts are
// named "regular", "bold" or "digits", or given as a file. A name is looked up first in the
// content folder (ui/fonts/, so a packaged build carries its own) and then among the system's
// fonts; a font that cannot be found falls back to the regular one, and with no font at all
// text is not drawn (one log line).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiBitmap.h"

namespace engine {

class Font {
  public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the pen on the baseline
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };
    struct Face {
        std::shared_ptr<UiBitmap> atlas;
        float ascent = 0, descent = 0, lineHeight = 0;
        std::vector<Glyph> glyphs;  // code points 32 .. 255
        uint64_t askedIn = 0;       // frame
        const Glyph& glyph(unsigned cp) const { return glyphs[(cp >= 32 && cp <= 255 ? cp : '?') - 32]; }
    };

    static std::shared_ptr<Font> get(const std::string& name);  // cached; null when nothing loads
    ~Font();

    const Face& face(int pixelSize);  // pixel sizes are clamped to 4 .. 256
    const std::string& file() const { return file_; }
    float measure(const std::string& utf8, int pixelSize);

    // Code points of UTF-8 text; anything malformed reads as '?'.
    static std::vector<unsigned> decode(const std::string& utf8);

  private:
    struct Impl;
    Font() = default;
    std::string file_;
    std::unique_ptr<Impl> impl_;
    std::map<int, Face> faces_;
};

}  // namespace engine
