/*
 * Converts endpoints to and from their names. ParseEndpoint compares against ToString for each
 * entry of kEndpoints, so both directions share one spelling and matching is case-sensitive.
 */
#include "app/server/Endpoint.h"

namespace velquiz_server {

std::string_view ToString(Endpoint endpoint) {
  switch (endpoint) {
    case Endpoint::Stats: return "stats";
    case Endpoint::Vpn: return "vpn";
    case Endpoint::Segments: return "segments";
    case Endpoint::Config: return "config";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::optional<Endpoint> ParseEndpoint(std::string_view name) {
  for (const Endpoint e : kEndpoints)
    if (ToString(e) == name) return e;
  return std::nullopt;
}

}  // namespace velquiz_server
