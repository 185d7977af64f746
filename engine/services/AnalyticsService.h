#pragma once
// The analytics service: design events (the game's event strings) and custom events, given as
// plain text. Reached through get(); tests install a recording fake.

#include <memory>
#include <string_view>

namespace engine {

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void designEvent(std::string_view event) = 0;
    virtual void customEvent(std::string_view event) = 0;

    static AnalyticsService& get();  // the desktop service until another is installed
    static void install(std::unique_ptr<AnalyticsService> service);
};

}  // namespace engine
