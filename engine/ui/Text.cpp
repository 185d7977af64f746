#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Describe.h"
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
        if (s == "left" || s == "top") return v = TextAlign::Start, true;
        if (s == "center" || s == "middle") return v = TextAlign::Center, true;
        if (s == "right" || s == "bottom") return v = TextAlign::End, true;
    }
    return c.expected("\"left\", \"center\", \"right\" (or \"top\", \"middle\", \"bottom\")", j);
}

nlohmann::json Codec<TextAlign>::save(const TextAlign& v) {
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
    int px = static_cast<int>(std::lround(fontSize * scale));
    const Font::Face& face = f->face(px);

    // Lines: explicit breaks, then greedy wrapping at spaces.
    std::vector<std::vector<unsigned>> lines(1);
    std::vector<float> widths(1, 0);
    std::vector<unsigned> cps = Font::decode(text);
    size_t lastSpace = std::string::npos;
    for (unsigned cp : cps) {
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastSpace = std::string::npos;
            continue;
        }
        auto& line = lines.back();
        line.push_back(cp);
        widths.back() += face.glyph(cp).advance;
        if (cp == ' ') lastSpace = line.size() - 1;
        if (wrap && widths.back() > r.w && lastSpace != std::string::npos && lastSpace + 1 < line.size()) {
            std::vector<unsigned> rest(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
            line.resize(lastSpace);
            float w = 0;
            for (unsigned k : line) w += face.glyph(k).advance;
            widths.back() = w;
            float rw = 0;
            for (unsigned k : rest) rw += face.glyph(k).advance;
            lines.push_back(std::move(rest));
            widths.push_back(rw);
            lastSpace = std::string::npos;
        }
    }

    float total = face.lineHeight * lines.size();
    float y = verticalAlign == TextAlign::Start ? r.y
              : verticalAlign == TextAlign::End ? r.y + r.h - total
                                                : r.y + (r.h - total) * 0.5f;
    std::vector<UiVertex> main, outline;
    float ow = outlineWidth * scale;
    static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
    auto glyphQuad = [](std::vector<UiVertex>& out, const Font::Glyph& g, float x, float y, Color col) {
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
                  : align == TextAlign::End ? r.x + r.w - widths[i]
                                            : r.x + (r.w - widths[i]) * 0.5f;
        float baseline = y + face.ascent + face.lineHeight * i;
        for (unsigned cp : lines[i]) {
            const Font::Glyph& g = face.glyph(cp);
            if (g.x1 > g.x0) {
                if (ow > 0)
                    for (auto& d : kDirs) glyphQuad(outline, g, x + d[0] * ow, baseline + d[1] * ow, oc);
                glyphQuad(main, g, x, baseline, c);
            }
            x += g.advance;
        }
    }
    list.triangles(outline.data(), outline.size(), face.atlas, {});
    list.triangles(main.data(), main.size(), face.atlas, {});
}

}  // namespace engine
