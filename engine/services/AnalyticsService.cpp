#include "engine/services/AnalyticsService.h"

#include "engine/services/DesktopAnalytics.h"

namespace engine {
namespace {
std::unique_ptr<AnalyticsService> installed;
}

AnalyticsService& AnalyticsService::get() {
    if (!installed) installed = std::make_unique<DesktopAnalytics>();
    return *installed;
}

void AnalyticsService::install(std::unique_ptr<AnalyticsService> service) {
    installed = std::move(service);
}

}  // namespace engine
