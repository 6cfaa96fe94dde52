#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopAnalytics.h"
#include "platform/firebase/DesktopRemoteConfig.h"
#include "platform/firebase/SdkThread.h"

namespace platform::firebase {

class DesktopMessaging;

// The desktop stand-in of the backend SDK. Its work runs on one SDK thread of its own,
// joined when the backend is released. The dependency check answers with the status named
// by the setting "firebaseDependencyStatus", read at every check (Available when unset).
// Analytics goes to the analytics log; messaging is the desktop messaging client, started on
// first use; once a check finds the SDK usable, crash reporting is armed (reports in
// "crashes" in the data folder) until the backend is released.
class DesktopBackend final : public Backend {
 public:
  static constexpr const char* DEPENDENCY_SETTING = "firebaseDependencyStatus";

  DesktopBackend();
  ~DesktopBackend() override;

  Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  RemoteConfig& remoteConfig() override { return remoteConfig_; }
  Analytics& analytics() override { return analytics_; }
  Messaging& messaging() override;
  // The messaging client as the desktop has it (to inject messages); made on first use.
  DesktopMessaging& desktopMessaging();
  DesktopRemoteConfig& desktopRemoteConfig() { return remoteConfig_; }

  // Checks started so far.
  int dependencyCheckCount() const { return dependencyChecks_.load(); }
  // For tests: blocks until the SDK thread has nothing queued or running (bounded).
  bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    return thread_.waitIdle(timeout);
  }
  const SdkThread& thread() const { return thread_; }

 private:
  SdkThread thread_;
  DesktopRemoteConfig remoteConfig_;
  std::atomic<int> dependencyChecks_{0};
  DesktopAnalytics analytics_;
  std::mutex messagingMutex_;
  std::unique_ptr<DesktopMessaging> messaging_;
  bool crashArmed_ = false;  // SDK thread only
};

}  // namespace platform::firebase
