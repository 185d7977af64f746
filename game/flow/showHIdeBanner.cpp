/*
 * Moves the banner by hiding it and showing it again elsewhere; start and onEnable ask for the
 * same position, so repeating the move is harmless.
 */
#include "game/flow/showHIdeBanner.h"

#include "engine/core/Describe.h"
#include "engine/services/AdService.h"

namespace {
void moveBanner(int position) {
    auto& ads = engine::AdService::get();
    ads.hideBanner();
    ads.showBanner(position);
}
}  // namespace

void showHIdeBanner::describe(engine::Describe<showHIdeBanner>&) {}
void showHIdeBanner::start() {
    moveBanner(1);
}
void showHIdeBanner::onEnable() {
    moveBanner(1);
}
void showHIdeBanner::onDisable() {
    moveBanner(0);
}
