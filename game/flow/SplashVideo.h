#pragma once
// The splash scene: the splash movie full screen (a touch skips it), then the loading screen and,
// 2 s later, the next scene loaded in the background.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/media/MoviePlayer.h"

class SplashVideo : public engine::Behaviour {
  public:
    static constexpr const char* kMovie = "brindlesplash.mp4";
    static constexpr int kRewardedPlacement = 4;

    std::string sceneToLoad = "GamePlay";
    engine::Ref<engine::GameObject> loadingScreen;

    static void describe(engine::Describe<SplashVideo>& d);
    void start() override;
    void update() override;

    // Ask for the splash's rewarded video to be ready later, when none is.
    static void prepareRewardedVideo();

  private:
    engine::Routine run();
    engine::Ref<engine::MoviePlayer> movie_;
};
