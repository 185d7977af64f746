/*
 * Lets content set the colour that dims everything beneath a dialog.
 */
#include "engine/ui/Modal.h"

#include "engine/core/Describe.h"

namespace engine {

void Modal::describe(Describe<Modal>& d) {
    d.field("dimColor", &Modal::dimColor);
}

}  // namespace engine
