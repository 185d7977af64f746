#pragma once
// A coloured, optionally textured rectangle that can be drawn partly filled: a health bar
// (horizontal), a gauge (vertical) or a countdown ring (radial, around the centre).
//   fillOrigin, horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
//               radial: 0 bottom, 1 right, 2 top, 3 left.

#include <memory>
#include <string>

#include "engine/core/DescribeFwd.h"
#include "engine/ui/UiBitmap.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct Codec<FillMethod>;  // content form: in the .cpp, the only place that reads it

class Image : public UiGraphic {
  public:
    std::string sprite;  // image file in the content folder; empty: plain colour
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool clockwise = true;  // radial fill direction as seen on screen

    static void describe(Describe<Image>& d);
    void draw(UiDrawList& list, const UiScreenRect& r, float scale) override;

    void setFillAmount(float f) { fillAmount = clamp01(f); }

    // Pictures made at run time (downloaded icons) instead of a content file; null goes back
    // to `sprite`. setNativeSize makes the element's rectangle as large as the picture.
    void setTexture(std::shared_ptr<const UiBitmap> bitmap) { texture_ = std::move(bitmap); }
    const std::shared_ptr<const UiBitmap>& texture() const { return texture_; }
    void setNativeSize();

  private:
    std::shared_ptr<const UiBitmap> texture_;
};

}  // namespace engine
