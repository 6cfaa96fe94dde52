#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/routines/Routine.h"

namespace engine {
class GameObject;
}

namespace AdNetworks {

// Timing and lookup services the advertising classes share. Its routines are hosted by the
// ads manager, so they end with it.
class AdNetworksHelper {
 public:
  bool isInternetConnectionAvailable() const;
  // Runs `a` once the device reports reachability (at once when it does now).
  void WaitInternetConnection(std::function<void()> a);
  // Runs `a` once after `delay` seconds of real (unscaled) time.
  void ActionDelayed(std::function<void()> a, float delay);
  // 1 second while the SDK finished initializing less than a second ago, else 0.01 seconds.
  void ActionDelayedMaxDepends(std::function<void()> a);

  // Remote configuration; the local default until the remote values are in.
  template <typename T>
  static T GetRemote(std::string_view key, T defValue);
  static bool IsRemoteUpdated();

  // The scene object of the first loaded component whose class has this simple name.
  static engine::GameObject* FindGameObjectOfType(std::string_view typeName);
  // Whole seconds from 2017-01-01 00:00:00 UTC to now.
  static int CurrentTime();

 private:
  static engine::Routine Delayed(std::function<void()> a, float delay);
  static engine::Routine WaitingInternet(std::function<void()> a);
};

}  // namespace AdNetworks
