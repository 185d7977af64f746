#pragma once
// Tells the player once per run, with the device's toast, that progress is not being saved (the
// store is locked, read-only or full): the game goes on with the changes held in memory. It
// looks at the end of every frame, so a disk that fills during play is told at once too.

#include "engine/core/FrameOrder.h"
#include "engine/core/System.h"

class StoreNotice : public engine::System {
  public:
    static constexpr const char* kText =
        "Progress cannot be saved right now; it is kept while the game runs.";
    // Only its end-of-frame look matters; its place among the others does not.
    engine::FrameOrder order() const override { return engine::FrameOrder::Render; }
    void endFrame() override;
};
