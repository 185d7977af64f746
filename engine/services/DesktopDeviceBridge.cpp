#include "engine/services/DesktopDeviceBridge.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

// Control characters in a refused address would break the log line it is reported in.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < ' ' || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

DesktopDeviceBridge::DesktopDeviceBridge() = default;

DesktopDeviceBridge::DesktopDeviceBridge(Config config) : config_(std::move(config)) {}

const Config& DesktopDeviceBridge::config() const {
    return config_ ? *config_ : Config::get();
}

void DesktopDeviceBridge::showToast(std::string_view text) {
    if (toastHandler_)
        toastHandler_(text);
    else
        log("toast: " + std::string(text));
}

void DesktopDeviceBridge::showExitDialog() {
    if (exitDialogHandler_)
        exitDialogHandler_();
    else
        log("exit dialog requested (nothing draws it)");
}

bool DesktopDeviceBridge::openUrl(std::string_view address) {
    if (!isOpenableAddress(address)) {
        log("refusing to open \"" + printable(address) +
            "\": only http, https and mailto addresses are opened");
        return false;
    }
    std::vector<std::string> args = opener_;
    args.emplace_back(address);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        log("cannot open " + std::string(address) + ": " + argv[0] + ": " + std::strerror(err));
        return false;
    }
    // The opener hands the address to a browser or mail program and exits; reap it so it does
    // not linger as a zombie for the rest of the run.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    log("opening " + std::string(address));
    return true;
}

bool DesktopDeviceBridge::openStorePage(std::string_view package) {
    if (package.empty()) {
        auto page = Config::address(config().storePage, "store page", "opening the store page");
        return page && openUrl(*page);
    }
    // The package name may come from a downloaded list; it must not reshape the address.
    if (!isPackageName(package)) {
        log("refusing to open the store page of \"" + printable(package) + "\": not a package name");
        return false;
    }
    auto base = Config::address(config().packageStorePage, "package store page", "opening store pages");
    return base && openUrl(*base + std::string(package));
}

void DesktopDeviceBridge::quit() {
    quitRequested_ = true;
    if (quitHandler_)
        quitHandler_();
    else
        log("quit requested");
}

std::string DesktopDeviceBridge::platformName() const {
    utsname info{};
    if (uname(&info) == 0) return info.sysname;
    return "Linux";
}

}  // namespace engine
