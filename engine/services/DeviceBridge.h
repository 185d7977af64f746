#pragma once
// The device's own services: a short toast, the native exit dialog, opening a web or e-mail
// address, the store page, quitting, and the product and platform names. Reached through
// get(); tests install a recording fake.

#include <memory>
#include <string>
#include <string_view>

#include "engine/services/ServiceLocator.h"

namespace engine {

class DeviceBridge : public ServiceLocator<DeviceBridge> {
  public:
    virtual ~DeviceBridge() = default;

    virtual void showToast(std::string_view text) = 0;
    virtual void showExitDialog() = 0;
    // Opens an http, https or mailto address; anything else is refused (false, with a log line).
    virtual bool openUrl(std::string_view address) = 0;
    // This game's store page when package is empty, else the page of that package.
    virtual bool openStorePage(std::string_view package = {}) = 0;
    virtual void quit() = 0;
    virtual std::string productName() const = 0;
    virtual std::string platformName() const = 0;

    // The one rule for what may be handed to an opener: scheme http, https or mailto, and no
    // spaces or control characters anywhere.
    static bool isOpenableAddress(std::string_view address);
    // Package names as stores know them: dot-separated words of letters, digits and '_'.
    static bool isPackageName(std::string_view package);
};

// The desktop bridge serves until another is installed.
template <>
std::unique_ptr<DeviceBridge> ServiceLocator<DeviceBridge>::makeDefault();

}  // namespace engine
