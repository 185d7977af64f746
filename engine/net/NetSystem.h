#pragma once
// Hands finished downloads to their requests at the start of every frame, on the main thread.

#include "engine/core/System.h"

namespace engine {

class NetSystem : public System {
  public:
    void beginFrame() override;
    FrameOrder order() const override { return FrameOrder::Downloads; }
};

}  // namespace engine
