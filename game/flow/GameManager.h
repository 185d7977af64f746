#pragma once
// The main scene's orchestrator: every time the scene loads it reads the redirect flags and opens
// the level selection, the main menu or gameplay; for gameplay it dresses the robot in the chosen
// skin and switches the gameplay objects on in their fixed order. It also opens the daily-award
// dialog when the tracker offers an award.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class GameManager : public engine::Behaviour {
  public:
    static constexpr int kBackToHomePlacement = 1;

    using Object = engine::Ref<engine::GameObject>;
    std::vector<std::string> vantor1, vantor2, vantor3;  // material lists: the robot's three skins
    Object myVantor;
    Object mainMenu;
    std::vector<Object> ssDetails;
    Object levelHandler, gpManager, gpUiManager, Environment, character, npcManager, mainCam;
    Object dailyAwardDialogue;

    static void describe(engine::Describe<GameManager>& d);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void SetLevelSelection();
    void SetMm();
    void SetGame();
    void ShowBackToHomeAd();
    void OnClaimReward();  // opens the daily-award dialog

    const std::vector<std::string>& skinFor(int stored) const;

  private:
    engine::Subscriptions subs_;
};
