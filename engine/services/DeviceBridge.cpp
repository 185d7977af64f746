/*
 * Judges addresses and package names by their text alone, and makes the desktop bridge the default
 * service. Both checks are static, so the desktop and recording bridges apply the same rules.
 */
#include "engine/services/DeviceBridge.h"

#include <algorithm>
#include <cctype>

#include "engine/services/DesktopDeviceBridge.h"

namespace engine {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool DeviceBridge::isOpenableAddress(std::string_view address) {
    // Read as unsigned, UTF-8 bytes above 0x7f are not negative and so do not count as control
    // characters.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = lower(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    if (scheme != "http" && scheme != "https") return false;
    // A host must follow; "http:foo" or "https:///x" would be guessed at by an opener.
    return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
}

bool DeviceBridge::isPackageName(std::string_view package) {
    if (package.empty() || package.front() == '.' || package.back() == '.') return false;
    char previous = 0;
    for (char c : package) {
        bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        // The ends are already known not to be dots, so this refuses doubled ones: "a.b" passes,
        // "a..b" fails at its second dot.
        if (!word && (c != '.' || previous == '.')) return false;
        previous = c;
    }
    return true;
}

template <>
std::unique_ptr<DeviceBridge> ServiceLocator<DeviceBridge>::makeDefault() {
    return std::make_unique<DesktopDeviceBridge>();
}

}  // namespace engine
