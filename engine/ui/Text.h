#pragma once
// A label: UTF-8 text (Latin-1 glyphs) in a font and size given in canvas units, aligned in
// its rectangle, wrapped at word boundaries when `wrap` is set, with an optional outline so it
// reads over the city.

#include <string>

#include "engine/core/DescribeFwd.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class TextAlign { Start, Center, End };  // left/top, centre/middle, right/bottom

template <>
struct Codec<TextAlign>;  // content form: in the .cpp, the only place that reads it

class Text : public UiGraphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font = "regular";  // "regular", "bold", "digits" or a font file
    float fontSize = 28;
    TextAlign align = TextAlign::Center;
    TextAlign verticalAlign = TextAlign::Center;
    bool wrap = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // canvas units

    static void describe(Describe<Text>& d);
    void draw(UiDrawList& list, const UiScreenRect& r, float scale) override;

    void setText(std::string t) { text = std::move(t); }

    static constexpr size_t kMaxCodePoints = 4096;

  private:
    bool toldTooLong_ = false;
};

}  // namespace engine
