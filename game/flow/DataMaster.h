#pragma once
// The daily-reward tracker: counts wall-clock time since the last award across runs and raises
// OnClaimReward once a whole day has gathered (and on the very first run).

#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class DataMaster : public engine::Behaviour {
  public:
    using ClaimReward = engine::Event<DataMaster>;
    static inline ClaimReward OnClaimReward;

    int64_t currentDate = 0;  // packed dates, scratch values
    int64_t oldDate = 0;

    // The wall clock, as a packed date; tests set their own.
    static inline std::function<int64_t()> clock;

    static void describe(engine::Describe<DataMaster>& d);
    void awake() override;
    void onApplicationQuit() override;

  private:
    static int64_t now();
    engine::Routine awardSequence();
};
