/*
 * Keeps a number within its range and shows it by moving the anchors of the fill and handle
 * rectangles. Fingers go through follow, which turns a position into a value and passes it to
 * setValue; that calls setValueWithoutNotify, then tells the listeners if the number changed. Both
 * setters therefore clamp and redraw in the same way.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/ui/UiEventCodec.h"
#include "engine/ui/UiRect.h"

namespace engine {

template <>
struct Codec<SliderDirection> : PlainCopy<SliderDirection> {
    static constexpr const char* name = "slider direction";
    static bool load(SliderDirection& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const SliderDirection& v);
};

namespace {
// Indexed by the enum's numeric value in both load and save, so the order must match
// SliderDirection.
constexpr const char* kDirNames[] = {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"};
}

bool Codec<SliderDirection>::load(SliderDirection& v, const nlohmann::json& j, LoadContext& c) {
    if (j.is_string())
        for (int i = 0; i < 4; ++i)
            if (j.get<std::string>() == kDirNames[i]) return v = static_cast<SliderDirection>(i), true;
    return c.expected("\"leftToRight\", \"rightToLeft\", \"bottomToTop\" or \"topToBottom\"", j);
}

nlohmann::json Codec<SliderDirection>::save(const SliderDirection& v) {
    return kDirNames[static_cast<int>(v)];
}

void Slider::describe(Describe<Slider>& d) {
    d.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue);
    d.field("interactable", &Slider::interactable).field("direction", &Slider::direction);
    d.field("fillRect", &Slider::fillRect).field("handleRect", &Slider::handleRect);
    d.field("onValueChanged", &Slider::onValueChanged);
    d.op("setValue", &Slider::setValue).op("setValueWithoutNotify", &Slider::setValueWithoutNotify);
    d.op("setInteractable", &Slider::setInteractable);
}

// Brings a starting value outside the range back into it and places fill and handle, without
// calling the listeners.
void Slider::awake() {
    setValueWithoutNotify(value);
}

float Slider::normalizedValue() const {
    // An empty or reversed range counts as 0, which also avoids dividing by zero.
    if (maxValue <= minValue) return 0;
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setValueWithoutNotify(float v) {
    // std::clamp needs its low bound not above its high one, so such a range falls back to
    // minValue.
    value = maxValue > minValue ? std::clamp(v, minValue, maxValue) : minValue;
    refreshVisuals();
}

void Slider::setValue(float v) {
    float before = value;
    setValueWithoutNotify(v);
    // Compared after clamping, so dragging on past the end stays quiet: at value 1 with maxValue
    // 1, setValue(5) calls nobody.
    if (value != before) onValueChanged.invoke(value);
}

void Slider::follow(const PointerEvent& e) {
    // Blocks fingers only; code and bindings can still set the value.
    if (!interactable) return;
    auto* rect = getComponent<UiRect>();
    if (!rect) return;
    UiScreenRect r = rect->screenRect();
    float t = 0;
    // t is the distance from the end where the value is lowest, as a share of the length. With x
    // 100 and width 200, a finger at 150 gives 0.25 left to right and 0.75 right to left. A
    // rectangle without size gives 0.
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.w > 0 ? (e.position.x - r.x) / r.w : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.w > 0 ? (r.x + r.w - e.position.x) / r.w : 0;
            break;
        case SliderDirection::BottomToTop:
            t = r.h > 0 ? (r.y + r.h - e.position.y) / r.h : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.h > 0 ? (e.position.y - r.y) / r.h : 0;
            break;
    }
    // The finger may be outside the rectangle during a drag, hence the clamp.
    setValue(minValue + clamp01(t) * (maxValue - minValue));
}

void Slider::refreshVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Screen y grows downwards, so "bottom to top" fills from anchor 1 towards 0.
    bool fromHigh = horizontal ? reversed : !reversed;
    // Right to left at 0.3 gives a = 0.7: the fill spans 0.7 to 1 and the handle sits at 0.7. Only
    // anchors along the sliding axis are written, so the other axis keeps its layout.
    float a = fromHigh ? 1 - t : t;
    if (UiRect* f = fillRect.get()) {
        if (horizontal) {
            f->anchorMin.x = fromHigh ? a : 0;
            f->anchorMax.x = fromHigh ? 1 : a;
        } else {
            f->anchorMin.y = fromHigh ? a : 0;
            f->anchorMax.y = fromHigh ? 1 : a;
        }
    }
    if (UiRect* h = handleRect.get()) {
        if (horizontal)
            h->anchorMin.x = h->anchorMax.x = a;
        else
            h->anchorMin.y = h->anchorMax.y = a;
    }
}

}  // namespace engine
