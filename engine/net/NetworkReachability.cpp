/*
 * Derives reachability from an atomic override or, without one, from interface flags alone, so no
 * traffic is sent.
 */
#include "engine/net/NetworkReachability.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

// -1 means no override; otherwise the value of the overriding Reachability.
std::atomic<int>& overrideValue() {
  static std::atomic<int> value{-1};
  return value;
}

}  // namespace

const char* ToString(Reachability reachability) {
  switch (reachability) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached just for a value outside the enum, such as a cast integer.
  return "NotReachable";
}

Reachability NetworkReachability::internetReachability() {
  // The enumerators count from 0, so an override of NotReachable (0) is still told apart from the
  // -1 of no override.
  if (const int value = overrideValue().load(); value >= 0) return static_cast<Reachability>(value);
  const auto interfaces = NetworkInterfaces::list();
  return fromInterfaces(interfaces);
}

void NetworkReachability::setOverride(std::optional<Reachability> reachability) {
  overrideValue().store(reachability ? static_cast<int>(*reachability) : -1);
}

Reachability NetworkReachability::fromInterfaces(std::span<const NetworkInterface> interfaces) {
  const bool lan = std::any_of(interfaces.begin(), interfaces.end(),
                               [](const NetworkInterface& i) { return i.isUp && !i.isLoopback; });
  // An empty list or one with loopback alone gives NotReachable; the carrier value can come from
  // an override only.
  return lan ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

}  // namespace engine
