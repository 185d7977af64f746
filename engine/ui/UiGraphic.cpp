/*
 * Describes a graphic's `color` and `raycastTarget` as fields, leaving `tint` out.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/core/Describe.h"

namespace engine {

void UiGraphic::describe(Describe<UiGraphic>& d) {
    d.field("color", &UiGraphic::color).field("raycastTarget", &UiGraphic::raycastTarget);
}

}  // namespace engine
