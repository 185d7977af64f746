/*
 * Reflects the anchors, pivot and offset of each direct child once, on waking, if the stored
 * left-handed setting is on.
 */
#include "game/frontend/LeftHandedLayout.h"

#include "engine/core/Describe.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/PlayerSettings.h"

void LeftHandedLayout::describe(engine::Describe<LeftHandedLayout>& d) {
    d.field("target", &LeftHandedLayout::target);
}

void LeftHandedLayout::mirror(engine::UiRect& r) {
    // The old minimum is saved because the next line overwrites it; the ends swap, so anchors 0.1
    // to 0.3 become 0.7 to 0.9.
    float minX = r.anchorMin.x;
    r.anchorMin.x = 1 - r.anchorMax.x;
    r.anchorMax.x = 1 - minX;
    r.pivot.x = 1 - r.pivot.x;
    r.offset.x = -r.offset.x;
}

void LeftHandedLayout::mirrorChildren(engine::GameObject& screen) {
    for (auto& child : screen.children())
        if (auto* r = child->getComponent<engine::UiRect>()) mirror(*r);
}

void LeftHandedLayout::awake() {
    if (!PlayerSettings::leftHanded()) return;
    if (auto* t = target.get()) mirrorChildren(*t);
}
