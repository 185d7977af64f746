#include "engine/services/AdService.h"

#include "engine/services/DesktopAdService.h"

namespace engine {
namespace {
std::unique_ptr<AdService> installed;
}

AdService& AdService::get() {
    if (!installed) installed = std::make_unique<DesktopAdService>();
    return *installed;
}

void AdService::install(std::unique_ptr<AdService> service) {
    installed = std::move(service);
}

}  // namespace engine
