#pragma once
// A value between minValue and maxValue set by dragging along the control. Every change calls
// onValueChanged, whose "passValue" bindings receive the new value; setValueWithoutNotify
// changes it silently (to show a stored setting). The fill rectangle grows with the value and
// the handle follows it.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct Codec<SliderDirection>;  // content form: in the .cpp, the only place that reads it

class Slider : public Behaviour, public PointerHandler {
  public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    UiEvent onValueChanged;

    static void describe(Describe<Slider>& d);
    void awake() override;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setInteractable(bool on) { interactable = on; }

    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }

  private:
    void follow(const PointerEvent& e);
    void refreshVisuals();
};

}  // namespace engine
