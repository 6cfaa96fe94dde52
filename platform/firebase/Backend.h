#pragma once

#include <memory>

#include "platform/firebase/Analytics.h"
#include "platform/firebase/DependencyStatus.h"
#include "platform/firebase/Messaging.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/firebase/Task.h"

namespace platform::firebase {

// The mobile backend SDK as the game sees it. The tasks' continuations run on the SDK's own
// threads, never on the caller's.
class Backend {
 public:
  virtual ~Backend() = default;

  // Checks, and where it can repairs, what the SDK needs on the device.
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
  virtual RemoteConfig& remoteConfig() = 0;
  // By default: events go to the analytics log; messaging never delivers anything.
  virtual Analytics& analytics();
  virtual Messaging& messaging();

  // The backend of this run: the installed one, else a DesktopBackend made on first use.
  // Main thread. It is released (its threads joined) when the world is torn down.
  static Backend& current();
  // Replaces the backend; to be done before the scene starts using it.
  static void install(std::unique_ptr<Backend> backend);
  // Releases the backend; the next current() makes a new one.
  static void reset();
};

}  // namespace platform::firebase
