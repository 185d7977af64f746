#pragma once
// The pause dialog's buttons: resume hands the controls back, home reloads the main scene, restart
// starts the level again.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class PauseHandler : public engine::Behaviour {
  public:
    using ShowControls = engine::Event<PauseHandler, engine::GameObject*>;
    using RestartButtonPressed = engine::Event<PauseHandler>;
    static inline ShowControls ShowGameControls;
    static inline RestartButtonPressed OnRestartPressed;

    static void describe(engine::Describe<PauseHandler>& d);
    void ResumeClicked();
    void HomeClicked();
    void RestartClicked();
};
