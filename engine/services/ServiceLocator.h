#pragma once
// The one installed implementation of a service interface. A service derives from
// ServiceLocator<Itself>, which gives it get() and install(); its .cpp says which implementation
// serves until another is installed (the desktop one), by defining makeDefault():
//
//   template <> std::unique_ptr<AdService> ServiceLocator<AdService>::makeDefault() { ... }
//
// A platform port installs its own at start-up; tests install recording fakes.

#include <memory>

namespace engine {

template <class Service>
class ServiceLocator {
  public:
    static Service& get() {
        if (!installed_) installed_ = makeDefault();
        return *installed_;
    }
    static void install(std::unique_ptr<Service> service) { installed_ = std::move(service); }

  private:
    static std::unique_ptr<Service> makeDefault();
    static inline std::unique_ptr<Service> installed_;
};

}  // namespace engine
