#pragma once
// A pressable control. Pressing calls onDown, letting go calls onUp, and letting go over the
// button calls onClick; a hold button binds onDown with true and onUp with false. Fingers,
// its key and its gamepad button all hold it; onDown comes with the first holder and onUp with
// the last. Every onDown gets its onUp: a button that is held when it is hidden or made
// non-interactable lets go (onUp, no click). A non-interactable button ignores presses and
// shows `disabledColor`.

#include <set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/InputBinding.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class UiGraphic;

class Button : public Behaviour, public PointerHandler {
  public:
    static constexpr int kKeyHolder = -1, kGamepadHolder = -2, kScriptHolder = -3;

    bool interactable = true;
    Ref<UiGraphic> targetGraphic;  // tinted by state; empty: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    KeyBinding key;
    GamepadBinding gamepadButton;
    UiEvent onClick, onDown, onUp;

    static void describe(Describe<Button>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void setInteractable(bool on);
    bool isPressed() const { return !holders_.empty(); }

    // A holder (finger id or one of the k*Holder ids) presses or lets go; `click` when the
    // release counts as a click.
    void press(int holder);
    void release(int holder, bool click);
    void releaseAll();  // lets go of every holder without a click

    void onPointerDown(const PointerEvent& e) override { press(e.finger); }
    void onPointerUp(const PointerEvent& e) override { release(e.finger, e.over); }

    // Buttons with a key or gamepad binding, for the UI system.
    static std::vector<Button*> withBindings();

  private:
    void refreshTint();
    std::set<int> holders_;
};

}  // namespace engine
