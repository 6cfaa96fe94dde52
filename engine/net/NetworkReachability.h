#pragma once

#include "engine/net/NetworkInterfaces.h"

#include <optional>
#include <span>

namespace engine {

enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

const char* ToString(Reachability reachability);

// Whether the internet can be reached, as far as the device can tell without trying.
class NetworkReachability {
 public:
  // The override when one is set, else derived from NetworkInterfaces::list().
  static Reachability internetReachability();
  static bool isReachable() { return internetReachability() != Reachability::NotReachable; }
  static void setOverride(std::optional<Reachability> reachability);

  // A desktop has no carrier network: any interface that is up and not loopback is a LAN.
  static Reachability fromInterfaces(std::span<const NetworkInterface> interfaces);
};

}  // namespace engine
