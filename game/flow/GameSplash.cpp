/*
 * Runs the splash as one routine that plays the movie, waits for its end and changes scene, while
 * update only cuts the movie short.
 */
#include "game/flow/GameSplash.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneManager.h"
#include "game/flow/SplashSkip.h"

void GameSplash::describe(engine::Describe<GameSplash>& d) {
    d.field("videoName", &GameSplash::videoName).field("sceneName", &GameSplash::sceneName);
}

void GameSplash::start() {
    if (!videoName.empty()) startRoutine(run());
}

void GameSplash::update() {
    // movie_ stays unset until run has found its player, so frames before that do nothing.
    if (auto* m = movie_.get(); m && m->isPlaying() && splashSkipRequested()) m->skip();
}

engine::Routine GameSplash::run() {
    auto* m = getComponent<engine::MoviePlayer>();
    if (!m) m = gameObject().addComponent<engine::MoviePlayer>();
    movie_ = m;
    m->play(videoName);
    co_await m->untilFinished();
    engine::SceneManager::load(sceneName);
}
