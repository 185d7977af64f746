#pragma once
// Marks an on-screen control object; it has no behaviour.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class CommonOnScreenControl : public engine::Behaviour {
  public:
    static void describe(engine::Describe<CommonOnScreenControl>& d);
};
