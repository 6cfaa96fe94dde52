// The admin port: faults, the allow list and the stored requests, on the loopback interface only.
#include <nlohmann/json.hpp>

#include "app/server/VelquizServer.h"

namespace velquiz_server {
namespace {

nlohmann::json toJson(const StoredRequest& r) {
  return {{"id", r.id},       {"time", r.time},       {"endpoint", r.endpoint}, {"method", r.method}, {"path", r.path},
          {"query", r.query}, {"headers", r.headers}, {"body", r.body},         {"status", r.status}};
}

// The status defaults to 200, so error branches in the handlers pass 400 explicitly and must
// return right after, or a later call would overwrite the reply.
void sendJson(httplib::Response& response, const nlohmann::json& value, int status = 200) {
  response.status = status;
  response.set_content(value.dump(), "application/json");
}

}  // namespace

// Only registers routes on admin_. The handlers capture `this` and run later, so this object must
// outlive the serving of admin_. faultsJson is copied into both /faults handlers because the local
// lambda is gone once this function returns.
void VelquizServer::setUpAdmin() {
  auto faultsJson = [this] {
    nlohmann::json table = nlohmann::json::object();
    for (const Endpoint e : kEndpoints) table[std::string(ToString(e))] = ToString(faults_.get(e));
    return table;
  };
  admin_.Get("/faults",
             [faultsJson](const httplib::Request&, httplib::Response& response) { sendJson(response, faultsJson()); });
  // POST /faults?ENDPOINT=FAULT&...: all or nothing.
  admin_.Post("/faults", [this, faultsJson](const httplib::Request& request, httplib::Response& response) {
    // Changes are collected before any is applied. With vpn=slow:12&stats=oops the second pair
    // does not parse, so the reply is 400 and vpn keeps its old fault.
    std::vector<std::pair<Endpoint, Fault>> changes;
    for (const auto& [name, value] : request.params) {
      auto endpoint = ParseEndpoint(name);
      auto fault = ParseFault(value);
      if (!endpoint || !fault) {
        sendJson(response, {{"error", "not ENDPOINT=FAULT: " + name + "=" + value}}, 400);
        return;
      }
      changes.emplace_back(*endpoint, *fault);
    }
    for (const auto& [endpoint, fault] : changes) setFault(endpoint, fault);
    // Replies with the table read back from faults_, covering every endpoint and not just the
    // changed ones.
    sendJson(response, faultsJson());
  });
  // POST /allow?gaid=ID&allowed=true|false
  admin_.Post("/allow", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string gaid = request.get_param_value("gaid");
    const std::string allowed = request.get_param_value("allowed");
    // A missing parameter reads as an empty string, so absent and empty are refused alike. The
    // comparison is exact: "True" or "1" gets a 400.
    if (gaid.empty() || (allowed != "true" && allowed != "false")) {
      sendJson(response, {{"error", "give gaid and allowed=true|false"}}, 400);
      return;
    }
    services_.setAllowed(gaid, allowed == "true");
    sendJson(response, {{"gaid", gaid}, {"allowed", allowed == "true"}});
  });
  // GET /requests?limit=N&endpoint=E
  admin_.Get("/requests", [this](const httplib::Request& request, httplib::Response& response) {
    std::size_t limit = 50;
    // Text that does not start with a number converts to 0, which selects no rows.
    if (request.has_param("limit")) limit = std::strtoul(request.get_param_value("limit").c_str(), nullptr, 10);
    std::optional<std::string> endpoint;
    // The name is not run through ParseEndpoint: an unknown one matches no stored row instead of
    // giving an error.
    if (request.has_param("endpoint")) endpoint = request.get_param_value("endpoint");
    // Starts as an explicit array so that an empty result is sent as [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : store_->last(limit, endpoint)) list.push_back(toJson(r));
    sendJson(response, list);
  });
  admin_.Get("/settings",
             [this](const httplib::Request&, httplib::Response& response) { sendJson(response, gameSettings()); });
}

}  // namespace velquiz_server
