// The cross-promotion list as the server sends it: whatever the text, the reader keeps at most
// its cap of names, each one a whole line of the text and a store-style package name, so that
// the icon address built from it stays a file in the server's icon folder and the statistics
// request carries it unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/services/DeviceBridge.h"
#include "game/flow/CustomCrossPromo.h"

namespace {
bool isWholeLine(const std::string& text, const std::string& line) {
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        size_t end = at + line.size();
        bool starts = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
        bool ends = end == text.size() || text[end] == '\n' || text[end] == '\r';
        if (starts && ends) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto packages = CustomCrossPromo::parsePackages(text);
    if (packages.size() > CustomCrossPromo::kMaxPackages) std::abort();
    const std::string base = "https://promo.example.test/crosspromo";
    for (const auto& p : packages) {
        if (p.empty() || p.size() > CustomCrossPromo::kMaxPackageLength) std::abort();
        if (!engine::DeviceBridge::isPackageName(p) || !isWholeLine(text, p)) std::abort();
        std::string icon = base + "/icons/" + p + ".png";
        auto url = engine::Url::parse(icon);
        if (!url || url->host != "promo.example.test" || url->full != icon || engine::Url::refusal(icon))
            std::abort();
        if (engine::Url::escape(p) != p) std::abort();
    }
    return 0;
}
