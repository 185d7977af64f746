#pragma once
// The device bridge on a desktop. Addresses go to the desktop's opener (xdg-open) as one
// argument of an argument vector, never through a shell. Toasts and the exit dialog are the
// UI layer's to draw and quitting is the application's to do: each has a handler, and with no
// handler set the request is logged.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Config.h"
#include "engine/services/DeviceBridge.h"

namespace engine {

class DesktopDeviceBridge : public DeviceBridge {
  public:
    DesktopDeviceBridge();  // addresses from Config::get() at each call
    explicit DesktopDeviceBridge(Config config);

    void showToast(std::string_view text) override;
    void showExitDialog() override;
    bool openUrl(std::string_view address) override;
    bool openStorePage(std::string_view package = {}) override;
    void quit() override;
    std::string productName() const override { return productName_; }
    std::string platformName() const override;

    // The program (and leading arguments) the address is appended to; "xdg-open" by default.
    void setOpener(std::vector<std::string> command) { opener_ = std::move(command); }
    void setProductName(std::string name) { productName_ = std::move(name); }
    void onToast(std::function<void(std::string_view)> handler) { toastHandler_ = std::move(handler); }
    void onExitDialog(std::function<void()> handler) { exitDialogHandler_ = std::move(handler); }
    void onQuit(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool quitRequested() const { return quitRequested_; }

  private:
    const Config& config() const;

    std::optional<Config> config_;
    std::vector<std::string> opener_{"xdg-open"};
    std::string productName_ = "Steel Warden";
    std::function<void(std::string_view)> toastHandler_;
    std::function<void()> exitDialogHandler_;
    std::function<void()> quitHandler_;
    bool quitRequested_ = false;
};

}  // namespace engine
