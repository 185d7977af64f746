#pragma once
// Copies of a few templates kept for reuse: shells, grenades, arrows and impact effects are made
// many times a minute, so a spent one is switched off and handed out again instead of being
// destroyed and copied anew. Templates are addressed by their index in `templates`; an index with
// no template gives nothing (and a log line), never a crash.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace kits {

class ObjectPool : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> templates;
    int maxPerTemplate = 24;  // past this many live copies the oldest one is taken back

    static void describe(engine::Describe<ObjectPool>& d);
    void onDestroy() override;

    // An active copy of template `index` at the pose, or nullptr for an index without one.
    engine::GameObject* spawn(int index, engine::Vec3 position, engine::Quat rotation);
    // Switch a copy off so that spawn can hand it out again; anything else is left alone.
    void despawn(engine::GameObject* copy);
    // Live copies of template `index` (for tests and the effects' own limits).
    int liveCount(int index) const;

    // The pool on the scene's object named "ObjectPool", if there is one.
    static ObjectPool* inScene();

  private:
    struct Slot {
        std::vector<engine::Ref<engine::GameObject>> copies;  // oldest first
    };
    std::vector<Slot> slots_;
};

}  // namespace kits
