/*
 * Computes the fault-free answer of each endpoint as a plain Answer value, leaving the sending to
 * the caller. Each function checks method and path first and falls back to the same 404.
 * Statistics and configuration answers depend on their arguments alone, while the VPN check reads
 * ServiceState. The segment service needs two calls in order: a login yields a ticket, and the
 * segment lookup finds the player by that ticket.
 */
#include "app/server/Answers.h"

#include <nlohmann/json.hpp>

namespace velquiz_server {
namespace {

Answer notFound() { return {404, R"({"code":404,"status":"NotFound"})"}; }

// The segment service's envelope: {"code":..,"status":..,"data":..} written compactly.
Answer envelope(int code, const char* status, nlohmann::json data) {
  nlohmann::json body{{"code", code}, {"status", status}};
  if (!data.is_null()) body["data"] = std::move(data);
  return {code, body.dump()};
}

}  // namespace

Answer StatsAnswer(const httplib::Request& request) {
  if (request.method != "GET" || request.path != "/games/progress") return notFound();
  // Presence is enough here; an empty value passes.
  if (!request.has_param("game_id") || !request.has_param("gaid"))
    return {400, R"({"status":"missing game_id or gaid"})"};
  return {200, R"({"status":"ok"})"};
}

Answer VpnAnswer(const httplib::Request& request, const ServiceState& state) {
  if (request.method != "GET" || request.path != "/c/s") return notFound();
  const std::string gaid = request.get_param_value("gaid");
  // A request without gaid or package still gets a 200, with isValidUser false, and the allow list
  // is not consulted.
  const bool allowed = !gaid.empty() && request.has_param("package") && state.isAllowed(gaid);
  return {200, nlohmann::json{{"isValidUser", allowed}}.dump()};
}

Answer SegmentsAnswer(const httplib::Request& request, ServiceState& state) {
  if (request.method != "POST") return notFound();
  if (request.path == "/Client/LoginWithCustomID") {
    const std::string customId = request.get_param_value("CustomId");
    if (customId.empty()) return envelope(400, "BadRequest", nullptr);
    // An empty configured title id accepts any TitleId. Otherwise a missing one reads as empty and
    // is refused like a wrong one.
    if (!state.titleId().empty() && request.get_param_value("TitleId") != state.titleId())
      return envelope(400, "BadRequest", nullptr);
    const auto login = state.login(customId);
    return envelope(
        200, "OK",
        {{"SessionTicket", login.ticket}, {"PlayFabId", login.playerId}, {"NewlyCreated", login.newlyCreated}});
  }
  if (request.path == "/Client/GetPlayerSegments") {
    const auto player = state.playerOfTicket(request.get_header_value("X-Authorization"));
    if (!player) return envelope(401, "Unauthorized", nullptr);
    nlohmann::json segments = nlohmann::json::array();
    int index = 0;
    // Ids are positions counted from 1, so two segments become SEG1 and SEG2. Reordering the list
    // gives a name another id.
    for (const auto& name : state.segmentsOf(*player))
      segments.push_back({{"Id", "SEG" + std::to_string(++index)}, {"Name", name}, {"ABTestParent", ""}});
    return envelope(200, "OK", {{"Segments", segments}});
  }
  return notFound();
}

Answer ConfigAnswer(const httplib::Request& request, const std::string& document) {
  if (request.method != "GET" || request.path != "/remote_config") return notFound();
  return {200, document};
}

}  // namespace velquiz_server
