#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/server/Endpoint.h"

namespace velquiz_server {

// What an endpoint does wrong, if anything.
struct Fault {
  enum class Kind {
    None,
    Down,       // nothing listens on its port: connections are refused
    Slow,       // answers correctly after `value` seconds
    Status,     // answers with HTTP status `value`
    Garbage,    // answers 200 with a body that is not what the game expects
    Truncated,  // announces the whole body and closes the connection half-way through
    Tls,        // accepts connections and refuses the TLS handshake
  };
  Kind kind = Kind::None;
  int value = 0;

  bool operator==(const Fault&) const = default;
};

// "none", "down", "slow:N", "status:N", "garbage", "truncated", "tls".
std::string ToString(const Fault& fault);
std::optional<Fault> ParseFault(std::string_view text);
// "ENDPOINT=FAULT", as given to --fault and the admin port.
std::optional<std::pair<Endpoint, Fault>> ParseEndpointFault(std::string_view text);

// The current fault of every endpoint. Read by the serving threads, changed by the admin port.
class FaultTable {
 public:
  Fault get(Endpoint endpoint) const;
  void set(Endpoint endpoint, Fault fault);

 private:
  mutable std::mutex mutex_;
  std::array<Fault, kEndpoints.size()> faults_{};
};

}  // namespace velquiz_server
