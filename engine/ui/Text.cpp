/*
 * Lays out a label and adds its glyphs to the draw list as textured triangles. draw decodes the
 * string, splits it into lines held as index ranges with their widths, then places each line by
 * the two alignments and builds two quads' worth of lists, outline and main. Layout is redone on
 * each call, so a changed field shows at the next draw. The alignment codec serves both axes with
 * one enum.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace engine {

template <>
struct Codec<TextAlign> : PlainCopy<TextAlign> {
    static constexpr const char* name = "alignment";
    static bool load(TextAlign& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const TextAlign& v);
};

bool Codec<TextAlign>::load(TextAlign& v, const nlohmann::json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The words for both axes are accepted for either field, so "top" and "left" mean the
        // same.
        if (s == "left" || s == "top") return v = TextAlign::Start, true;
        if (s == "center" || s == "middle") return v = TextAlign::Center, true;
        if (s == "right" || s == "bottom") return v = TextAlign::End, true;
    }
    return c.expected("\"left\", \"center\", \"right\" (or \"top\", \"middle\", \"bottom\")", j);
}

nlohmann::json Codec<TextAlign>::save(const TextAlign& v) {
    // Writes the horizontal word even for a vertical alignment; load turns it back into the same
    // value.
    return v == TextAlign::Start ? "left" : v == TextAlign::Center ? "center" : "right";
}

void Text::describe(Describe<Text>& d) {
    d.inherit<UiGraphic>();
    d.field("text", &Text::text).field("font", &Text::font).field("fontSize", &Text::fontSize);
    d.field("align", &Text::align).field("verticalAlign", &Text::verticalAlign).field("wrap", &Text::wrap);
    d.field("outlineColor", &Text::outlineColor).field("outlineWidth", &Text::outlineWidth);
    d.op("setText", &Text::setText);
}

void Text::draw(UiDrawList& list, const UiScreenRect& r, float scale) {
    Color c = drawColor();
    if (text.empty() || c.a <= 0) return;
    auto f = Font::get(font);
    if (!f) return;
    // Faces are asked for by whole pixel size: fontSize 28 at scale 1.5 gives 42.
    int px = static_cast<int>(std::lround(fontSize * scale));
    const Font::Face& face = f->face(px);

    // Past the cap nothing more is laid out: no label needs it, and a hostile string must not
    // cost a frame.
    std::vector<unsigned> cps = Font::decode(text);
    if (cps.size() > kMaxCodePoints) {
        // draw runs again and again, so the flag keeps this to one message per label.
        if (!toldTooLong_)
            log("ui: a text of " + std::to_string(cps.size()) + " characters is cut to " +
                std::to_string(kMaxCodePoints));
        toldTooLong_ = true;
        cps.resize(kMaxCodePoints);
    }

    // Lines: explicit breaks, then greedy wrapping at the last space, in one pass.
    struct Line {
        // Covers begin up to but not including end; the break or space that ended the line is in
        // neither line.
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t begin = 0, lastSpace = std::string::npos;
    float width = 0, widthBeforeSpace = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        unsigned cp = cps[i];
        if (cp == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (cp == ' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a wrapped line's width has no
            // trailing space and aligns by its visible text.
            widthBeforeSpace = width;
        }
        width += face.glyph(cp).advance;
        // Without an earlier space on the line there is nowhere to break, so a word wider than the
        // rectangle runs on past its edge.
        if (wrap && width > r.w && lastSpace != std::string::npos && lastSpace < i) {
            lines.push_back({begin, lastSpace, widthBeforeSpace});
            // What remains is the width of the letters after the space. With advances of 10 and a
            // width of 45, "ab cd" overflows at 50 on the d: the first line gets 20, and 50 - (20
            // + 10) = 20 carries over.
            width -= widthBeforeSpace + face.glyph(' ').advance;
            begin = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    // The last line has no break to end it, so it is added here; text ending in a line break gets
    // an empty line.
    lines.push_back({begin, cps.size(), width});

    float total = face.lineHeight * lines.size();
    // Three lines of 20 in a height of 100 start 20 down when centred. Text taller than the
    // rectangle sticks out equally above and below.
    float y = verticalAlign == TextAlign::Start ? r.y
              : verticalAlign == TextAlign::End ? r.y + r.h - total
                                                : r.y + (r.h - total) * 0.5f;
    std::vector<UiVertex> main, outline;
    float ow = outlineWidth * scale;
    static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    // Multiplied by the text's own alpha so that the outline fades together with it.
    Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
    auto glyphQuad = [](std::vector<UiVertex>& out, const Font::Glyph& g, float x, float y, Color col) {
        // Rounding puts glyphs on whole pixels, while the caller's x keeps its fraction so that
        // errors do not add up along the line.
        float x0 = std::round(x) + g.x0, y0 = std::round(y) + g.y0, x1 = std::round(x) + g.x1,
              y1 = std::round(y) + g.y1;
        out.insert(out.end(), {{x0, y0, g.u0, g.v0, col},
                               {x1, y0, g.u1, g.v0, col},
                               {x1, y1, g.u1, g.v1, col},
                               {x0, y0, g.u0, g.v0, col},
                               {x1, y1, g.u1, g.v1, col},
                               {x0, y1, g.u0, g.v1, col}});
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        float x = align == TextAlign::Start ? r.x
                  : align == TextAlign::End ? r.x + r.w - lines[i].width
                                            : r.x + (r.w - lines[i].width) * 0.5f;
        float baseline = y + face.ascent + face.lineHeight * i;
        for (size_t k = lines[i].begin; k < lines[i].end; ++k) {
            const Font::Glyph& g = face.glyph(cps[k]);
            // A glyph without width, such as a space, draws nothing but still moves x on.
            if (g.x1 > g.x0) {
                if (ow > 0)
                    for (auto& d : kDirs) glyphQuad(outline, g, x + d[0] * ow, baseline + d[1] * ow, oc);
                glyphQuad(main, g, x, baseline, c);
            }
            x += g.advance;
        }
    }
    // All outlines go first, so no letter's outline covers its neighbour. Both calls use the same
    // atlas, so they can share one run.
    list.triangles(outline.data(), outline.size(), face.atlas, {});
    list.triangles(main.data(), main.size(), face.atlas, {});
}

}  // namespace engine
