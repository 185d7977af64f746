#pragma once
// The analytics service for tests: keeps every event with its kind.

#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

class RecordingAnalytics : public AnalyticsService {
  public:
    struct Entry {
        std::string type;  // "design" or "custom"
        std::string event;
        bool operator==(const Entry&) const = default;
    };

    void designEvent(std::string_view event) override { entries.push_back({"design", std::string(event)}); }
    void customEvent(std::string_view event) override { entries.push_back({"custom", std::string(event)}); }

    std::vector<Entry> entries;
};

}  // namespace engine
