// The admin port: faults, the allow list and the stored requests, on the loopback interface only.
#include <cstdio>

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

// Listening on 127.0.0.1 is not enough: a page the browser shows can still send here. Through
// a name rebound to 127.0.0.1 it comes with a foreign Host; from a foreign site's form or
// script, with a foreign Origin.
bool fromLoopback(const httplib::Request& request, int port) {
  if (!IsLoopbackHost(request.get_header_value("Host"), port)) return false;
  return !request.has_header("Origin") || IsLoopbackOrigin(request.get_header_value("Origin"));
}

}  // namespace

void VelquizServer::setUpAdmin() {
  LimitBodies(admin_, options_.bodyLimit);
  // One request a connection: a refused request's body is left unread, so nothing may follow it.
  admin_.set_keep_alive_max_count(1);
  admin_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (!fromLoopback(request, adminPort_)) {
      std::fprintf(stderr, "velquiz-server: admin port refused %s %s (Host: %s, Origin: %s)\n",
                   Printable(request.method).c_str(), Printable(request.path).c_str(),
                   Printable(request.get_header_value("Host")).c_str(),
                   Printable(request.get_header_value("Origin")).c_str());
      sendJson(response, {{"error", "the admin port answers pages of 127.0.0.1, localhost and [::1] only"}}, 403);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (const auto refused = RefuseBody(request, options_.bodyLimit)) {
      sendJson(response, {{"error", "a body of at most " + std::to_string(options_.bodyLimit) + " bytes"}}, *refused);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto faultsJson = [this] {
    nlohmann::json table = nlohmann::json::object();
    for (const Endpoint e : kEndpoints) table[std::string(ToString(e))] = ToString(faults_.get(e));
    return table;
  };
  admin_.Get("/faults",
             [faultsJson](const httplib::Request&, httplib::Response& response) { sendJson(response, faultsJson()); });
  // POST /faults?ENDPOINT=FAULT&...: all or nothing.
  PostWithBoundedBody(admin_, "/faults", options_.bodyLimit,
                      [this, faultsJson](const httplib::Request& request, httplib::Response& response) {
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
                        sendJson(response, faultsJson());
                      });
  // POST /allow?gaid=ID&allowed=true|false
  PostWithBoundedBody(admin_, "/allow", options_.bodyLimit,
                      [this](const httplib::Request& request, httplib::Response& response) {
                        const std::string gaid = request.get_param_value("gaid");
                        const std::string allowed = request.get_param_value("allowed");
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
    if (request.has_param("limit")) {
      const auto given = ParseListLimit(request.get_param_value("limit"));
      if (!given) {
        sendJson(response,
                 {{"error", "limit is a whole number from 1 to " + std::to_string(kMaxListedRequests) + ": " +
                                request.get_param_value("limit")}},
                 400);
        return;
      }
      limit = *given;
    }
    std::optional<std::string> endpoint;
    if (request.has_param("endpoint")) endpoint = request.get_param_value("endpoint");
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : store_->last(limit, endpoint)) list.push_back(toJson(r));
    sendJson(response, list);
  });
  admin_.Get("/settings",
             [this](const httplib::Request&, httplib::Response& response) { sendJson(response, gameSettings()); });
}

}  // namespace velquiz_server
