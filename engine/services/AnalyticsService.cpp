/*
 * Supplies the desktop analytics service as the default when no other is installed.
 */
#include "engine/services/AnalyticsService.h"

#include "engine/services/DesktopAnalytics.h"

namespace engine {

template <>
std::unique_ptr<AnalyticsService> ServiceLocator<AnalyticsService>::makeDefault() {
    return std::make_unique<DesktopAnalytics>();
}

}  // namespace engine
