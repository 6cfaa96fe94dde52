#include "platform/firebase/DesktopBackend.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/settings/Settings.h"
#include "platform/crash/CrashReporter.h"
#include "platform/firebase/DesktopMessaging.h"

namespace platform::firebase {

DesktopBackend::DesktopBackend() : remoteConfig_(thread_) {
  // A crash report shows what the run logged, from the start.
  crash::CrashReporter::recordLog();
}

// The thread's jobs use the client: it is joined before any member goes.
DesktopBackend::~DesktopBackend() {
  thread_.shutdown();
  crash::CrashReporter::disarm();
}

Messaging& DesktopBackend::messaging() { return desktopMessaging(); }

DesktopMessaging& DesktopBackend::desktopMessaging() {
  std::lock_guard lock(messagingMutex_);
  if (!messaging_) messaging_ = std::make_unique<DesktopMessaging>();
  return *messaging_;
}

Task<DependencyStatus> DesktopBackend::CheckAndFixDependenciesAsync() {
  ++dependencyChecks_;
  TaskCompletionSource<DependencyStatus> done(thread_.executor());
  // Read here, on the caller's thread: the job only uses its copy.
  crash::CrashReporter::Options crashOptions{engine::DeviceInfo::persistentDataPath() / "crashes",
                                             engine::DeviceInfo::version(), engine::DeviceInfo::productName()};
  thread_.post([this, done, crashOptions]() mutable {
    const auto name = engine::Settings::getString(DEPENDENCY_SETTING, "Available");
    const auto status = ParseDependencyStatus(name);
    if (!status) engine::Log::warning("Firebase stand-in: unknown dependency status '" + name + "'");
    // The SDK is usable from here on: crash collection starts before anyone hears of it.
    if (status == DependencyStatus::Available && !crashArmed_) crashArmed_ = crash::CrashReporter::arm(crashOptions);
    done.SetResult(status.value_or(DependencyStatus::UnavailableOther));
  });
  return done.task();
}

}  // namespace platform::firebase
