#pragma once

#include <functional>
#include <memory>

#include "engine/scene/World.h"

namespace platform {

// The one instance of a platform package for the run: the installed one (tests, other
// platforms), else the default made on first use. A torn-down world ends the run, and the
// next run starts with a fresh default.
template <typename Interface>
class InstalledService {
 public:
  static Interface& current(const std::function<std::unique_ptr<Interface>()>& makeDefault) {
    auto& s = slot();
    if (!s) s = makeDefault();
    return *s;
  }
  static void install(std::unique_ptr<Interface> service) { slot() = std::move(service); }
  static void reset() { slot().reset(); }

 private:
  static std::unique_ptr<Interface>& slot() {
    static std::unique_ptr<Interface> instance;
    static const bool teardownRegistered = [] {
      engine::World::addTeardownHook([] { slot().reset(); });
      return true;
    }();
    (void)teardownRegistered;
    return instance;
  }
};

}  // namespace platform
