#include "platform/nativepopups/NativePopups.h"

#include "engine/scene/World.h"
#include "platform/nativepopups/DesktopNativePopups.h"

namespace platform::nativepopups {
namespace {

struct State {
  std::unique_ptr<NativePopups> popups;
  bool teardownRegistered = false;
};

State& state() {
  static State s;
  if (!s.teardownRegistered) {
    s.teardownRegistered = true;
    // A torn-down world ends the run; the next one starts with the default package.
    engine::World::addTeardownHook([] { NativePopups::reset(); });
  }
  return s;
}

}  // namespace

NativePopups& NativePopups::current() {
  auto& s = state();
  if (!s.popups) s.popups = std::make_unique<DesktopNativePopups>();
  return *s.popups;
}

void NativePopups::install(std::unique_ptr<NativePopups> popups) { state().popups = std::move(popups); }

void NativePopups::reset() { state().popups.reset(); }

}  // namespace platform::nativepopups
