#pragma once
// The simpler splash: plays `videoName` full screen (a touch skips it), then loads `sceneName`
// at once. Without a movie name it does nothing.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/media/MoviePlayer.h"

class GameSplash : public engine::Behaviour {
  public:
    std::string videoName;
    std::string sceneName = "GamePlay";

    static void describe(engine::Describe<GameSplash>& d);
    void start() override;
    void update() override;

  private:
    engine::Routine run();
    engine::Ref<engine::MoviePlayer> movie_;
};
