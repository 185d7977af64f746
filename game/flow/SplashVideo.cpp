#include "game/flow/SplashVideo.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdService.h"
#include "game/flow/SplashSkip.h"

void SplashVideo::describe(engine::Describe<SplashVideo>& d) {
    d.field("sceneToLoad", &SplashVideo::sceneToLoad).field("loadingScreen", &SplashVideo::loadingScreen);
}

void SplashVideo::start() {
    startRoutine(run());
}

void SplashVideo::update() {
    if (auto* m = movie_.get(); m && m->isPlaying() && splashSkipRequested()) m->skip();
}

void SplashVideo::prepareRewardedVideo() {
    // Only loading: showing an advert the player did not ask for, with no reward to give, at the
    // very start would be an unasked interruption.
    auto& ads = engine::AdService::get();
    if (!ads.isRewardedVideoReady(kRewardedPlacement)) ads.loadRewardedVideo(kRewardedPlacement);
}

engine::Routine SplashVideo::run() {
    auto* m = getComponent<engine::MoviePlayer>();
    if (!m) m = gameObject().addComponent<engine::MoviePlayer>();
    movie_ = m;
    m->play(kMovie);
    co_await m->untilFinished();
    prepareRewardedVideo();
    if (auto* l = loadingScreen.get()) l->setActive(true);
    // Made behind the loading screen during the wait, woken when the wait is over: the menu then
    // follows the wait rather than a second of loading after it.
    auto load = engine::SceneManager::loadAsync(sceneToLoad, false);
    co_await engine::wait(2.0);
    load->allowSwap();
}
