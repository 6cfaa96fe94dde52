#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velquiz_server {

// The services the game calls, each on a listening port of its own so that each can be down
// or refuse TLS on its own.
enum class Endpoint {
  Stats,     // the statistics relay: GET /games/progress?...
  Vpn,       // the VPN check: GET /c/s?package=...&gaid=...
  Segments,  // the segment service: POST /Client/LoginWithCustomID, /Client/GetPlayerSegments
  Config,    // the remote configuration document: GET /remote_config
};

inline constexpr std::array<Endpoint, 4> kEndpoints{Endpoint::Stats, Endpoint::Vpn, Endpoint::Segments,
                                                    Endpoint::Config};

// "stats", "vpn", "segments", "config".
std::string_view ToString(Endpoint endpoint);
std::optional<Endpoint> ParseEndpoint(std::string_view name);

}  // namespace velquiz_server
