#pragma once
// The robot shop: pages through the three robots with their ratings and prices, buys one with
// coins, pays 100 coins per rewarded video, and stores the chosen robot as the skin index.
// A video asked for and not finished before the shop is hidden pays nothing.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/RewardedVideoOffer.h"

class RobotSelectionHandler : public engine::Behaviour {
  public:
    static constexpr int kVideoPlacement = 4;
    static constexpr int kOpenedPlacement = 0;
    static constexpr int kSelectedPlacement = 4;
    static constexpr int kCoinsPerVideo = 100;
    static constexpr int kRobots = 3;
    static constexpr const char* kNoVideoToast = RewardedVideoOffer::kNoVideoToast;

    using Object = engine::Ref<engine::GameObject>;
    std::vector<Object> robotSprites, locks;
    Object robotDetails;
    engine::Ref<engine::Image> stamina, health, energy, power;
    std::vector<float> staminaDetails, healthDetails, energyDetails, powerDetails;
    std::vector<int> costDetails;
    engine::Ref<engine::Text> cost, totalCoinsText;
    Object selectButton, selectedImage, buyButton, watchVideoButton, rightArrow, leftArrow;
    Object confirmationDialogue, purchaseSuccessfulDialogue, notEnoughCoinsDialogue;
    Object simpleLevelsFromRobotSelection;
    std::vector<std::string> robotNames;  // shown in robotName for the robot on display
    engine::Ref<engine::Text> robotName;

    static void describe(engine::Describe<RobotSelectionHandler>& d);
    void onEnable() override;
    void onDisable() override;

    void ArrowClicked(bool isLeft);
    void BuyClicked();
    void YesClicked();
    void NoClicked();
    void OkButtonClicked(bool isNotEnoughCoinsDialogue);
    void SelectClicked();
    void watchVideoToGetCoins(bool comingFromDialogBox);
    void CloseClicked();
    void ReturnToMainMenu();

    void SetTotalCoins();
    void ShowDetailsofGun(int index);
    void SwitchButtons(int index);
    void ManageArrowButtons();
    void HideAllRobots();
    void AddCoinsForWatchVideo(int placement);

    int shownRobot() const { return currentRobot; }
    static bool owned(int robot);

  private:
    int currentRobot = 0;
    int totalCoins = 0;
    bool loadedOnce_ = false;
    RewardedVideoOffer video_{kVideoPlacement};
    engine::Subscriptions subs_;
};
