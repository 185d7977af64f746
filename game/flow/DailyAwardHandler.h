#pragma once
// The daily-award dialog: its claim button pays the award and closes the dialog; its animation
// calls the stamp and scroll sounds.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class DailyAwardHandler : public engine::Behaviour {
  public:
    static constexpr int kAward = 50;

    static void describe(engine::Describe<DailyAwardHandler>& d);
    void ClaimAwardClicked();
    void playStampSound();
    void playScrollSound();
};
