#pragma once

#include <httplib.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/server/Answers.h"
#include "app/server/Certificates.h"
#include "app/server/Endpoint.h"
#include "app/server/Fault.h"
#include "app/server/Listener.h"
#include "app/server/RequestBounds.h"
#include "app/server/RequestStore.h"
#include "app/server/ServiceState.h"

namespace velquiz_server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::array<int, kEndpoints.size()> ports{};  // per endpoint; 0 picks a free port
  int adminPort = 0;                           // always on 127.0.0.1; 0 picks a free port
  std::filesystem::path dataDir;               // holds the database and the certificates
  std::filesystem::path database;              // default: dataDir / "requests.sqlite"
  std::filesystem::path certificateDir;        // default: dataDir / "certs"
  std::filesystem::path remoteConfigFile;      // the document served on /remote_config
  std::size_t bodyLimit = kDefaultBodyLimit;   // longest request body on any port, admin too
  ServiceState::Options services;
  std::vector<std::pair<Endpoint, Fault>> faults;
};

// The local stand-in for the maker's servers: one HTTPS listener per endpoint, every request
// stored, faults switchable per endpoint, and an admin port on the loopback interface.
class VelquizServer {
 public:
  // Null, with `error` set, when something cannot be started.
  static std::unique_ptr<VelquizServer> start(ServerOptions options, std::string& error);
  ~VelquizServer();
  VelquizServer(const VelquizServer&) = delete;
  VelquizServer& operator=(const VelquizServer&) = delete;

  int port(Endpoint endpoint) const { return ports_[static_cast<std::size_t>(endpoint)]; }
  // TLS connections the endpoint accepted so far (each further request on one is kept alive).
  int connectionsAccepted(Endpoint endpoint) const {
    return listeners_[static_cast<std::size_t>(endpoint)]->connectionsAccepted();
  }
  long sessionsResumed(Endpoint endpoint) const {
    return listeners_[static_cast<std::size_t>(endpoint)]->sessionsResumed();
  }
  int adminPort() const { return adminPort_; }
  // "https://HOST:PORT" of an endpoint.
  std::string baseUrl(Endpoint endpoint) const;
  const CertificateFiles& certificates() const { return certificates_; }
  RequestStore& requests() { return *store_; }
  ServiceState& services() { return services_; }

  Fault fault(Endpoint endpoint) const { return faults_.get(endpoint); }
  // Requests being answered right now (held by a slow fault, for one).
  int inFlight() const { return inFlight_.load(); }
  void setFault(Endpoint endpoint, Fault fault);

  // The game's settings that point it at this server (merged over its own settings file).
  nlohmann::json gameSettings() const;

  // Stops every listener; waiting answers (slow faults) are let go at once.
  void stop();

 private:
  explicit VelquizServer(ServerOptions options);
  void serve(Endpoint endpoint, const httplib::Request& request, httplib::Response& response);
  Answer answer(Endpoint endpoint, const httplib::Request& request);
  // Returns after `seconds`, or sooner when stopping or the endpoint's fault changes.
  void waitSlow(Endpoint endpoint, int seconds);
  void record(Endpoint endpoint, const httplib::Request& request, int status);
  void setUpAdmin();

  ServerOptions options_;
  CertificateFiles certificates_;
  std::unique_ptr<RequestStore> store_;
  ServiceState services_;
  FaultTable faults_;
  std::string remoteConfig_;
  std::array<int, kEndpoints.size()> ports_{};
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::mutex listenersMutex_;

  httplib::Server admin_;
  int adminPort_ = 0;
  std::thread adminThread_;

  std::atomic<int> inFlight_{0};
  std::mutex waitMutex_;
  std::condition_variable waitChanged_;
  bool stopping_ = false;
};

}  // namespace velquiz_server
