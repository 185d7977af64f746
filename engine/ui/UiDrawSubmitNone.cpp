// Built when there is no renderer in the build: the UI lays out and hit-tests all the same.
#include "engine/ui/UiDrawList.h"

namespace engine {
void submitUiDrawList(const UiDrawList&) {}
}  // namespace engine
