#pragma once

#include <chrono>

#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopRemoteConfig.h"
#include "platform/firebase/SdkThread.h"

namespace platform::firebase {

// The desktop stand-in of the backend SDK. Its work runs on one SDK thread of its own,
// joined when the backend is released. The dependency check answers with the status named
// by the setting "firebaseDependencyStatus", read at every check (Available when unset).
class DesktopBackend final : public Backend {
 public:
  static constexpr const char* DEPENDENCY_SETTING = "firebaseDependencyStatus";

  DesktopBackend();
  ~DesktopBackend() override;

  Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  RemoteConfig& remoteConfig() override { return remoteConfig_; }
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
};

}  // namespace platform::firebase
