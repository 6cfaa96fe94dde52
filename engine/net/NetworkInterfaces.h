#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct NetworkInterface {
  std::string name;
  bool isUp = false;
  bool isLoopback = false;

  bool operator==(const NetworkInterface&) const = default;
};

// The machine's network interfaces, one entry per interface name.
class NetworkInterfaces {
 public:
  // The override when one is set, else the machine's interfaces (empty if they cannot be read).
  static std::vector<NetworkInterface> list();
  // Tests replace the machine's list; nullopt returns to it.
  static void setOverride(std::optional<std::vector<NetworkInterface>> interfaces);
  // Always the machine's own list.
  static std::vector<NetworkInterface> listSystem();
};

}  // namespace engine
