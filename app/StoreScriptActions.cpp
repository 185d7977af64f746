/*
 * Registers two script actions, each taking two text arguments and returning an empty string on
 * success or a message on failure. One turns its text into a typed value and writes it to the
 * settings store; the other turns it into a fill rule and hands it to the desktop advert service.
 * Both read whole numbers through one strict parser, so text with a trailing letter never passes
 * for one.
 */
#include "app/StoreScriptActions.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "engine/core/ScriptPlayer.h"
#include "engine/services/DesktopAdService.h"
#include "engine/store/Store.h"

namespace {

// strtol must consume the entire string: "12" passes, "12x" and "" do not. errno is cleared first
// because strtol sets it on overflow but never resets it.
bool wholeNumber(const std::string& s, long& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0' && errno == 0;
}

bool fillFrom(const std::string& text, engine::DesktopAdService::Fill& fill) {
    using Mode = engine::DesktopAdService::Fill::Mode;
    long every = 0;
    if (text == "always")
        fill = {Mode::Always, 1};
    else if (text == "never")
        fill = {Mode::Never, 1};
    else if (wholeNumber(text, every) && every >= 1 && every <= 1000)
        fill = {Mode::EveryNth, static_cast<int>(every)};
    else
        return false;
    return true;
}

}  // namespace

void registerStoreScriptActions() {
    // set-key KEY VALUE: a whole number is stored as an int, another number as a float, anything
    // else as text, as if the game had written it.
    engine::ScriptPlayer::addAction("set-key", 2, [](const engine::ScriptStep& s) -> std::string {
        const std::string& key = s.args[0];
        const std::string& value = s.args[1];
        auto& store = engine::Store::get();
        long whole = 0;
        char* end = nullptr;
        float real = std::strtof(value.c_str(), &end);
        // The range is tested before the cast to int, so 3000000000 is not cut down to fit but
        // falls through to the float branch.
        bool ok = wholeNumber(value, whole) && whole >= INT32_MIN && whole <= INT32_MAX
                      ? store.setInt(key, static_cast<int>(whole))
                  : (end && *end == '\0') ? store.setFloat(key, real)
                                          : store.setString(key, value);
        return ok ? std::string() : "could not store " + key;
    });
    // ad-fill interstitial|rewarded always|never|N: which of the desktop service's adverts fill.
    engine::ScriptPlayer::addAction("ad-fill", 2, [](const engine::ScriptStep& s) -> std::string {
        auto* ads = dynamic_cast<engine::DesktopAdService*>(&engine::AdService::get());
        if (!ads) return "the advert service is not the desktop one";
        engine::DesktopAdService::Fill fill;
        // Nothing is set until the fill has parsed, so a bad count leaves the service as it was.
        if (!fillFrom(s.args[1], fill))
            return "fill is always, never or a count from 1 to 1000, not " + s.args[1];
        if (s.args[0] == "interstitial")
            ads->setInterstitialFill(fill);
        else if (s.args[0] == "rewarded")
            ads->setRewardedFill(fill);
        else
            return "ad-fill names interstitial or rewarded, not " + s.args[0];
        return {};
    });
}
