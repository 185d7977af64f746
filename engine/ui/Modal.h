#pragma once
// Put on a dialog's root: while it is active, fingers and button keys reach only the dialog
// (and whatever is drawn above it), and everything beneath is dimmed with `dimColor`.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Modal : public Behaviour {
  public:
    Color dimColor{0, 0, 0, 0.5f};
    static void describe(Describe<Modal>& d);
};

}  // namespace engine
