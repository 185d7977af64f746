/*
 * Keeps a set of current holders and derives the events and the tint from it. press and release
 * act on the set's change between empty and non-empty, while disabling and setInteractable(false)
 * empty it in one go. Buttons with a binding also join a shared list while enabled, which
 * withBindings copies out.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/SystemList.h"
#include "engine/ui/InputBindingCodec.h"
#include "engine/ui/UiEventCodec.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable).field("targetGraphic", &Button::targetGraphic);
    d.field("normalColor", &Button::normalColor).field("pressedColor", &Button::pressedColor);
    d.field("disabledColor", &Button::disabledColor).field("key", &Button::key);
    d.field("gamepadButton", &Button::gamepadButton);
    d.field("onClick", &Button::onClick).field("onDown", &Button::onDown).field("onUp", &Button::onUp);
    d.op("setInteractable", &Button::setInteractable);
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = Ref<UiGraphic>(getComponent<UiGraphic>());
}

std::vector<Button*> Button::withBindings() {
    return SystemList<Button>::shared().snapshot();
}

void Button::onEnable() {
    // Bindings are examined only here, so one assigned to an enabled button joins the list at the
    // next enable.
    if (key.code >= 0 || gamepadButton.code >= 0) SystemList<Button>::shared().add(this);
    refreshTint();
}

void Button::onDisable() {
    SystemList<Button>::shared().remove(this);
    // Hidden while held: the hold ends here, so a "held" flag bound to it does not stick. Not
    // while the scene is torn down, when its targets are going too.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (o->pendingDestroy()) {
            holders_.clear();
            return;
        }
    releaseAll();
}

void Button::setInteractable(bool on) {
    if (interactable == on) return;
    // Set before releaseAll, so onUp handlers already see the new state.
    interactable = on;
    if (!on) releaseAll();
    refreshTint();
}

void Button::press(int holder) {
    if (!interactable || !isActiveAndEnabled()) return;
    bool first = holders_.empty();
    // A repeated press by the same holder stops here, so onDown is not sent twice.
    if (!holders_.insert(holder).second) return;
    if (first) {
        refreshTint();
        onDown.invoke();
    }
}

void Button::release(int holder, bool click) {
    // A holder already dropped by releaseAll is unknown here, so its late release sends neither a
    // second onUp nor a click.
    if (!holders_.erase(holder)) return;
    if (!holders_.empty()) return;
    refreshTint();
    onUp.invoke();
    // interactable is read after onUp, whose handlers may have switched the button off.
    if (click && interactable) onClick.invoke();
}

void Button::releaseAll() {
    if (holders_.empty()) return;
    holders_.clear();
    refreshTint();
    onUp.invoke();
}

void Button::refreshTint() {
    UiGraphic* g = targetGraphic.get();
    if (!g) return;
    g->tint = !interactable ? disabledColor : !holders_.empty() ? pressedColor : normalColor;
}

}  // namespace engine
