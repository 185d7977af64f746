#pragma once
// The tutorial level's lesson: walk through the walk points with the stick, look with the touch
// pad, fly to the target and land. It drives its own text panel, hint graphics, fly button and
// fade, and puts the robot back at the start between steps; the fly button is also bound to the
// HUD's fly operation in content, so the robot really takes off and lands. It ends by raising
// LevelCompleteHandler, which the coordinator answers with the tutorial-end dialog.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class TutorialHandler : public engine::Behaviour {
  public:
    using JoyStickManager = engine::Event<TutorialHandler>;
    using LevelComplete = engine::Event<TutorialHandler>;
    static inline JoyStickManager DisableJoyStick;
    static inline LevelComplete LevelCompleteHandler;

    using Object = engine::Ref<engine::GameObject>;
    std::vector<std::string> tutorialTexts;
    Object joyStickButton, FlyButton;
    std::vector<Object> touchDetails;
    engine::Ref<engine::Text> tutorialTextField;
    Object tutorialHeading, StartPosition;
    engine::Ref<engine::Image> blackImage;
    float fadeDelay = 0.02f;
    float fadeAmount = 0.05f;
    Object myPlayer, pointerToFly, playerPoint, mapData, secondPosition, joyStick;

    static void describe(engine::Describe<TutorialHandler>& d);
    void start() override;

    void FlyButtonClicked();
    void JoyStickTutorial(bool check);
    void JoyStickTutorialEnd();
    void FinalPointReached();
    void ResetPosition();

    // The lesson's state, for tests and the scripted player.
    bool flying() const { return isFlying; }
    bool startedFlying() const { return StartedFlying; }

  private:
    enum class Fade { StartTutorial, FadeInOut, FlightHint };
    engine::Routine fadeTransition(Fade use);
    engine::Routine TouchPadTutorial();
    engine::Routine PointerToFlyHandler();
    engine::Routine CompleteLevel();
    void setText(size_t index);
    void releaseJoystick();

    bool isFlying = false;
    bool StartedFlying = false;
};
