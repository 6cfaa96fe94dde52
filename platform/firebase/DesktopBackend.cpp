#include "platform/firebase/DesktopBackend.h"

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace platform::firebase {

DesktopBackend::DesktopBackend() : remoteConfig_(thread_) {}

// The thread's jobs use the client: it is joined before any member goes.
DesktopBackend::~DesktopBackend() { thread_.shutdown(); }

Task<DependencyStatus> DesktopBackend::CheckAndFixDependenciesAsync() {
  ++dependencyChecks_;
  TaskCompletionSource<DependencyStatus> done(thread_.executor());
  thread_.post([done]() mutable {
    const auto name = engine::Settings::getString(DEPENDENCY_SETTING, "Available");
    const auto status = ParseDependencyStatus(name);
    if (!status) engine::Log::warning("Firebase stand-in: unknown dependency status '" + name + "'");
    done.SetResult(status.value_or(DependencyStatus::UnavailableOther));
  });
  return done.task();
}

}  // namespace platform::firebase
