/*
 * Asks Utils for the banner once, on start, and logs after the call; describe registers nothing.
 */
#include "game/flow/BannerLoaderOnMainMenu.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "game/flow/Utils.h"

void BannerLoaderOnMainMenu::describe(engine::Describe<BannerLoaderOnMainMenu>&) {}

void BannerLoaderOnMainMenu::start() {
    Utils::showBanner();
    engine::log("Inside Banner Loader Class after callig showBanner()");
}
