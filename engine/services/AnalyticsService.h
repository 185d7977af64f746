#pragma once
// The analytics service: design events (the game's event strings) and custom events, given as
// plain text. Reached through get(); tests install a recording fake.

#include <memory>
#include <string_view>

#include "engine/services/ServiceLocator.h"

namespace engine {

class AnalyticsService : public ServiceLocator<AnalyticsService> {
  public:
    virtual ~AnalyticsService() = default;
    virtual void designEvent(std::string_view event) = 0;
    virtual void customEvent(std::string_view event) = 0;
};

// The desktop service serves until another is installed.
template <>
std::unique_ptr<AnalyticsService> ServiceLocator<AnalyticsService>::makeDefault();

}  // namespace engine
