#pragma once
// The level selection: two pages of level cards (story levels, extra levels), locked beyond the
// stored progress; an unlocked card starts its level, a locked card's video offer starts it once
// after a rewarded video watched to the end.
//
// The screen listens for completed videos while it is shown; a video offer made, left and come
// back to still starts its level when the video ends while the screen is shown.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "game/frontend/RewardedVideoOffer.h"

class LevelSelectionScript : public engine::Behaviour {
  public:
    static constexpr int kVideoPlacement = 6;
    static constexpr int kCardPlacement = 5;
    static constexpr const char* kNoVideoToast = RewardedVideoOffer::kNoVideoToast;

    using Object = engine::Ref<engine::GameObject>;
    std::vector<Object> levelCards;  // entry i is the card of level i + 1, on either page
    Object simpleLevels, contractLevels, tickImage;
    static inline bool startGameLoading = false;

    static void describe(engine::Describe<LevelSelectionScript>& d);
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void LevelCardClicked(int levelNumber);
    void watchVideoToPlay(int value);
    void startWatchVideoLevel(int placement);
    void ContractsButtonDown();
    void ContractsButtonUp();
    void BackToSimpleLevelsPressed();
    void LockClicked();
    void backButtonPressed();
    void ReturnToMainMenu();

    void unlockLevels();
    bool isLocked(int levelNumber) const;
    static int unlockedIndex();
    int chosenLevel() const { return levelNo; }

  private:
    int levelNo = 0;
    RewardedVideoOffer video_{kVideoPlacement};
    engine::Subscriptions subs_;
};
