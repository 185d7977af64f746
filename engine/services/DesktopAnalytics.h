#pragma once
// Analytics on the desktop: each event is appended as one JSON line
// {"time":"2024-05-01T12:00:00.123Z","type":"design","event":"..."} to a file in the data folder,
// echoed to the debug log, and kept in memory for scripted checks ("expect-event").

#include <cstdio>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

class DesktopAnalytics : public AnalyticsService {
  public:
    static constexpr const char* fileName = "analytics.jsonl";

    DesktopAnalytics();  // Paths::dataDir()/analytics.jsonl
    explicit DesktopAnalytics(std::string path);
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    void designEvent(std::string_view event) override;
    void customEvent(std::string_view event) override;

    const std::vector<std::string>& events() const { return events_; }  // in order, both kinds
    const std::string& path() const { return path_; }

  private:
    void record(const char* type, std::string_view event);

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::vector<std::string> events_;
};

}  // namespace engine
