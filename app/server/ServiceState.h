#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velquiz_server {

// What the stand-in services know: who may play through a VPN, which segments a player is in,
// and the session tickets handed out. Shared by the serving threads and the admin port.
class ServiceState {
 public:
  struct Options {
    bool allowByDefault = true;
    std::map<std::string, bool> allowList;  // advertising id -> allowed
    std::string titleId;                    // empty: any title is accepted
    std::vector<std::string> defaultSegments{"All Players", "Level - 1"};
    std::map<std::string, std::vector<std::string>> segments;  // custom id -> segment names
  };

  explicit ServiceState(Options options) : options_(std::move(options)) {}

  bool isAllowed(const std::string& gaid) const;
  void setAllowed(const std::string& gaid, bool allowed);
  const std::string& titleId() const { return options_.titleId; }

  struct Login {
    std::string ticket;
    std::string playerId;
    bool newlyCreated = false;
  };
  // A new ticket for the custom id; the account is made on its first login.
  Login login(const std::string& customId);
  // The custom id a ticket was handed to.
  std::optional<std::string> playerOfTicket(const std::string& ticket) const;
  std::vector<std::string> segmentsOf(const std::string& customId) const;

 private:
  mutable std::mutex mutex_;
  Options options_;
  std::map<std::string, std::string> accounts_;  // custom id -> player id
  std::map<std::string, std::string> tickets_;   // ticket -> custom id
};

}  // namespace velquiz_server
