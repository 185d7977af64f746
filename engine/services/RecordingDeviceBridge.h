#pragma once
// The device bridge for tests: records every call as text ("openUrl https://...") and opens
// nothing. Addresses are checked by the same rule as on a device.

#include <string>
#include <vector>

#include "engine/services/DeviceBridge.h"

namespace engine {

class RecordingDeviceBridge : public DeviceBridge {
  public:
    void showToast(std::string_view text) override { calls.push_back("showToast " + std::string(text)); }
    void showExitDialog() override { calls.push_back("showExitDialog"); }
    bool openUrl(std::string_view address) override {
        calls.push_back("openUrl " + std::string(address));
        return isOpenableAddress(address);
    }
    bool openStorePage(std::string_view package = {}) override {
        calls.push_back(package.empty() ? "openStorePage" : "openStorePage " + std::string(package));
        return package.empty() || isPackageName(package);
    }
    void quit() override { calls.push_back("quit"); }
    std::string productName() const override { return "Steel Warden"; }
    std::string platformName() const override { return platform; }

    std::string platform = "Linux";
    std::vector<std::string> calls;
};

}  // namespace engine
