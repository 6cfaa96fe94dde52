// The game's transfers keep their connections and TLS sessions; the server keeps connections
// alive. Neither may cost a fault its next request or a certificate its check.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/server/VelquizServer.h"
#include "engine/net/CurlHandles.h"
#include "engine/net/CurlTransport.h"
#include "engine/settings/Settings.h"
#include "support/HeadlessWorld.h"

namespace {

using velquiz_server::Endpoint;
using velquiz_server::Fault;
using namespace std::chrono_literals;

constexpr const char* kVpnCheck = "/c/s?package=com.velquiz.game&gaid=abc";

std::unique_ptr<velquiz_server::VelquizServer> startServer(const std::filesystem::path& folder, int vpnPort = 0) {
  velquiz_server::ServerOptions options;
  options.dataDir = folder;
  options.ports[static_cast<std::size_t>(Endpoint::Vpn)] = vpnPort;
  options.remoteConfigFile = std::filesystem::path(VELQUIZ_SOURCE_ASSETS) / "remote_config" / "remote_values.json";
  std::string error;
  auto server = velquiz_server::VelquizServer::start(options, error);
  if (!server) throw std::runtime_error(error);
  return server;
}

engine::WebRequestResult run(engine::CurlTransport& transport, const std::string& url) {
  const auto id = transport.start(engine::WebRequest::Get(url));
  // Generous: a minute of 10 ms idle waits, far beyond any loopback answer.
  for (int i = 0; i < 6000; ++i) {
    for (auto& completion : transport.poll())
      if (completion.id == id) return std::move(completion.result);
    transport.waitForActivity(10ms);
  }
  ADD_FAILURE() << "transfer never ended: " << url;
  return {};
}

class ConnectionReuseTest : public testing::Test {
 protected:
  ConnectionReuseTest() : server(startServer(folder.path())) {
    engine::Settings::set(engine::kCaFileSetting, server->certificates().caCertificate.string());
  }
  ~ConnectionReuseTest() override { engine::Settings::reset(); }

  std::string vpnUrl() const { return server->baseUrl(Endpoint::Vpn) + kVpnCheck; }

  testing_support::TempFolder folder;
  std::unique_ptr<velquiz_server::VelquizServer> server;
};

TEST_F(ConnectionReuseTest, FurtherRequestsToAHostGoOverItsFirstConnectionUntilAFaultChanges) {
  auto transport = std::make_unique<engine::CurlTransport>();
  for (int i = 0; i < 3; ++i) {
    const auto result = run(*transport, vpnUrl());
    EXPECT_EQ(result.responseCode, 200) << result.error;
  }
  EXPECT_EQ(server->connectionsAccepted(Endpoint::Vpn), 1);

  // A fault switched on still meets the very next request, kept-alive connection or not.
  server->setFault(Endpoint::Vpn, {Fault::Kind::Tls, 0});
  const auto refused = run(*transport, vpnUrl());
  EXPECT_EQ(refused.status, engine::WebRequestStatus::ConnectionError);
  EXPECT_EQ(refused.responseCode, 0);
  server->setFault(Endpoint::Vpn, {Fault::Kind::Status, 503});
  EXPECT_EQ(run(*transport, vpnUrl()).responseCode, 503);
  server->setFault(Endpoint::Vpn, {});
  EXPECT_EQ(run(*transport, vpnUrl()).responseCode, 200);

  // The server's stop does not wait for the connection the transport still keeps.
  server->stop();
  transport.reset();
}

TEST_F(ConnectionReuseTest, ANewConnectionToAServerMetBeforeResumesItsTlsSession) {
  // Each transport has connections of its own; the TLS sessions are the process's.
  for (int i = 0; i < 2; ++i) {
    engine::CurlTransport transport;
    EXPECT_EQ(run(transport, vpnUrl()).responseCode, 200);
  }
  EXPECT_EQ(server->connectionsAccepted(Endpoint::Vpn), 2);
  EXPECT_EQ(server->sessionsResumed(Endpoint::Vpn), 1);
}

TEST_F(ConnectionReuseTest, AServerMetBeforeIsCheckedAgainOnEveryNewConnection) {
  const int port = server->port(Endpoint::Vpn);
  {
    engine::CurlTransport first;
    EXPECT_EQ(run(first, vpnUrl()).responseCode, 200);
  }
  {
    // Same address, same TLS session cache, but a certificate from an authority not trusted.
    server.reset();
    testing_support::TempFolder otherFolder;
    auto impostor = startServer(otherFolder.path(), port);
    engine::CurlTransport second;
    const auto result = run(second, impostor->baseUrl(Endpoint::Vpn) + kVpnCheck);
    EXPECT_EQ(result.status, engine::WebRequestStatus::ConnectionError);
    EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
    EXPECT_EQ(impostor->requests().count(), 0u);
  }
  // The trusted server again on that address: its new certificate verifies, nothing is left over.
  server = startServer(folder.path(), port);
  engine::CurlTransport third;
  EXPECT_EQ(run(third, vpnUrl()).responseCode, 200);
}

}  // namespace
