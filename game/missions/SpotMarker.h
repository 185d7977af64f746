#pragma once
// The visible marker of a mission spot is its second child; once the spot has done its work the
// marker's renderers are switched off so the player no longer sees it.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace SpotMarker {
void hide(engine::GameObject& spot);
}
