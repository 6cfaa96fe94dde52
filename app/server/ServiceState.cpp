/*
 * Keeps the allow list, accounts and tickets in memory behind one mutex, so nothing here outlives
 * the process. A login finds or makes the account of a custom id and files a fresh ticket under
 * that id. playerOfTicket turns the ticket back into the custom id, which is the key segmentsOf
 * looks up.
 */
#include "app/server/ServiceState.h"

#include <openssl/rand.h>

#include <cstdio>

namespace velquiz_server {
namespace {

// Two uppercase digits for each byte, zero padded: byte 10 gives "0A", and 8 bytes give 16
// characters.
std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(raw.size()));
  std::string out;
  out.reserve(bytes * 2);
  char pair[3];
  for (unsigned char b : raw) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    out += pair;
  }
  return out;
}

}  // namespace

bool ServiceState::isAllowed(const std::string& gaid) const {
  std::lock_guard lock(mutex_);
  const auto it = options_.allowList.find(gaid);
  return it != options_.allowList.end() ? it->second : options_.allowByDefault;
}

void ServiceState::setAllowed(const std::string& gaid, bool allowed) {
  std::lock_guard lock(mutex_);
  options_.allowList[gaid] = allowed;
}

ServiceState::Login ServiceState::login(const std::string& customId) {
  std::lock_guard lock(mutex_);
  Login result;
  // try_emplace leaves an existing account alone, so a later login keeps its player id and gets
  // just a new ticket.
  auto [account, created] = accounts_.try_emplace(customId, "");
  if (created) account->second = randomHex(8);
  result.playerId = account->second;
  result.newlyCreated = created;
  result.ticket = result.playerId + "-" + randomHex(16);
  tickets_[result.ticket] = customId;
  return result;
}

std::optional<std::string> ServiceState::playerOfTicket(const std::string& ticket) const {
  std::lock_guard lock(mutex_);
  const auto it = tickets_.find(ticket);
  if (it == tickets_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> ServiceState::segmentsOf(const std::string& customId) const {
  std::lock_guard lock(mutex_);
  const auto it = options_.segments.find(customId);
  // An id listed with an empty vector gets no segments, not the defaults.
  return it != options_.segments.end() ? it->second : options_.defaultSegments;
}

}  // namespace velquiz_server
