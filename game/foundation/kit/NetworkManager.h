#pragma once

#include "game/foundation/kit/TransferResult.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace NimbKit {

// Blocking HTTP(S) helpers for tools. Every call holds the calling thread until the transfer
// ends, so none of them belongs on the main thread during play. An unreachable host, a status
// of 400 or more, or an unwritable file comes back as an unsuccessful result.
class NetworkManager {
 public:
  static constexpr std::string_view USER_AGENT =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/60.0.3112.113 Safari/537.36";

  // The body as UTF-8 text, requested with USER_AGENT.
  static TransferResult<std::string> GetWWW(const std::string& uri);
  // Requested with USER_AGENT; on success the file (created if missing) holds exactly the body.
  // A failed transfer leaves the file untouched.
  static TransferOutcome SaveLinkToFile(const std::string& uri, const std::filesystem::path& path);
  // The body as text, decoded by its byte-order mark (UTF-8 without one).
  static TransferResult<std::string> DownloadString(const std::string& uri);
  static TransferResult<std::vector<std::uint8_t>> DownloadBytes(const std::string& uri);

 private:
  // One GET; no extra header unless a user agent is given.
  static TransferResult<std::string> Download(const std::string& uri, std::string_view userAgent = {});
};

}  // namespace NimbKit
