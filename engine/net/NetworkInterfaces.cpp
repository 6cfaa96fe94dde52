/*
 * Lists interfaces by name, from a process-wide override or from getifaddrs. The override sits
 * behind a mutex and list() copies it out under that lock, so a later setOverride() does not touch
 * a caller's vector. The system path folds the entries of each name into one.
 */
#include "engine/net/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct Override {
  std::mutex mutex;
  std::optional<std::vector<NetworkInterface>> interfaces;
};

Override& override() {
  static Override instance;
  return instance;
}

struct IfaddrsDeleter {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

std::vector<NetworkInterface> NetworkInterfaces::list() {
  {
    auto& o = override();
    std::lock_guard lock(o.mutex);
    // An override holding an empty vector still counts as set and reports no interfaces.
    if (o.interfaces) return *o.interfaces;
  }
  // Reached with the lock released, so a system query does not hold up setOverride().
  return listSystem();
}

void NetworkInterfaces::setOverride(std::optional<std::vector<NetworkInterface>> interfaces) {
  auto& o = override();
  std::lock_guard lock(o.mutex);
  o.interfaces = std::move(interfaces);
}

std::vector<NetworkInterface> NetworkInterfaces::listSystem() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return {};
  const std::unique_ptr<ifaddrs, IfaddrsDeleter> addresses(raw);

  // getifaddrs gives one entry per address (and family) of each interface.
  std::vector<NetworkInterface> result;
  for (const ifaddrs* entry = addresses.get(); entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr) continue;
    const std::string name = entry->ifa_name;
    auto it = std::find_if(result.begin(), result.end(), [&](const NetworkInterface& i) { return i.name == name; });
    if (it == result.end()) it = result.insert(result.end(), NetworkInterface{name, false, false});
    // The flags are OR-ed over the entries: one name listed for IPv4 and IPv6 is up if either
    // entry is.
    it->isUp = it->isUp || (entry->ifa_flags & IFF_UP) != 0;
    it->isLoopback = it->isLoopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
  }
  return result;
}

}  // namespace engine
