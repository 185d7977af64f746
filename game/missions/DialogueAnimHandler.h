#pragma once
// A cut-scene dialog revealed by a filling light; once full, its own clip plays.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include "engine/ui/Image.h"

namespace engine {
class Animation;
}

class DialogueAnimHandler : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> lightCutter;
    float fillAmount = 1;  // fill per second
    bool animShown = false;

    static void describe(engine::Describe<DialogueAnimHandler>& d);
    void awake() override;
    void update() override;

  private:
    engine::Animation* dialogueAnim_ = nullptr;
};
