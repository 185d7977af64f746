#pragma once
// The objective dialog: shows the level's task, sounds once when it first appears, and its OK
// button hands the controls to the player.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Text.h"

class ObjectiveDialogueHandler : public engine::Behaviour {
  public:
    using ShowGamePlayControls = engine::Event<ObjectiveDialogueHandler, engine::GameObject*>;
    static inline ShowGamePlayControls ShowControls;

    std::string objectiveText;
    engine::Ref<engine::Text> objectiveTextField;

    static void describe(engine::Describe<ObjectiveDialogueHandler>& d);
    void awake() override;
    void SetObjectiveText(std::string text);
    void OkButtonClicked();
};
