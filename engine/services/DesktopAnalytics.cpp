/*
 * Records each event in memory, in the debug log and in a file of JSON lines. Both event methods
 * go through record(), which opens the file on first use and keeps it open until the destructor.
 * If opening fails, failed_ stops further tries.
 */
#include "engine/services/DesktopAnalytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part below a second: 1500 ms gives 500.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime's count leaves out the terminating null, so the milliseconds overwrite it and
    // continue the text.
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics() : DesktopAnalytics(Paths::dataDir() + "/" + fileName) {}

DesktopAnalytics::DesktopAnalytics(std::string path) : path_(std::move(path)) {}

DesktopAnalytics::~DesktopAnalytics() {
    if (file_) std::fclose(file_);
}

void DesktopAnalytics::designEvent(std::string_view event) {
    record("design", event);
}
void DesktopAnalytics::customEvent(std::string_view event) {
    record("custom", event);
}

void DesktopAnalytics::record(const char* type, std::string_view event) {
    events_.emplace_back(event);
    log(std::string("analytics ") + type + ": " + std::string(event));

    // Opened on the first event so that a run without events leaves no file behind.
    if (!file_ && !failed_) {
        auto parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) Paths::ensureDir(parent.string());
        // Append mode keeps the events of earlier runs.
        file_ = std::fopen(path_.c_str(), "a");
        if (!file_) {
            failed_ = true;
            log("analytics: cannot append to " + path_ + "; events go to the log only");
        }
    }
    if (!file_) return;
    nlohmann::json line = {{"time", utcNow()}, {"type", type}, {"event", std::string(event)}};
    // Event text is the game's, but a broken byte sequence must not throw out of the logger.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // dump(-1) writes no line breaks and escapes those in the event text, so each record stays on
    // one line.
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_);
    // Flushed per event so that a crash does not lose lines still in the buffer.
    std::fflush(file_);
}

}  // namespace engine
