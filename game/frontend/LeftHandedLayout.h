#pragma once
// Mirrors a screen's layout left to right when the player chose the left-handed layout: the
// stick moves to the right and the action buttons to the left. Each direct child of the target is
// mirrored about the screen's vertical centre line; what lies inside a child keeps its own
// layout (a button's label stays readable).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {
class UiRect;
}

class LeftHandedLayout : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;

    static void describe(engine::Describe<LeftHandedLayout>& d);
    void awake() override;

    static void mirror(engine::UiRect& rect);
    static void mirrorChildren(engine::GameObject& screen);
};
