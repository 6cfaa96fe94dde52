/*
 * Checks the bounds a running server sets on what it accepts: body size, who may use the admin
 * port, and how many requests can be listed. The tests talk to the TLS segments endpoint and the
 * plain admin port over real connections. They then look at the stored requests or at the fault
 * set for an endpoint, which shows whether a request took effect and not just what it was
 * answered. Faults stay set on the server, so a test that sets one puts it back.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "app/server/VelquizServer.h"
#include "support/HeadlessWorld.h"

namespace {

using velquiz_server::Endpoint;
using velquiz_server::Fault;

class ServerBoundsTest : public testing::Test {
 protected:
  ServerBoundsTest() {
    velquiz_server::ServerOptions options;
    options.dataDir = folder.path();
    std::string error;
    server = velquiz_server::VelquizServer::start(options, error);
    if (!server) throw std::runtime_error(error);
  }

  // Each call makes a new client, so a connection closed after a refusal cannot affect the next
  // request. The server's certificate is verified against the server's own CA file.
  std::unique_ptr<httplib::SSLClient> segments() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", server->port(Endpoint::Segments));
    c->set_ca_cert_path(server->certificates().caCertificate.c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }
  httplib::Client admin() { return httplib::Client("127.0.0.1", server->adminPort()); }
  std::string adminHost() const { return "127.0.0.1:" + std::to_string(server->adminPort()); }
  // What the database and its write-ahead log hold on disk.
  std::uintmax_t storedBytes() const {
    std::uintmax_t total = 0;
    // Sums the files directly in the folder and does not enter subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.is_regular_file()) total += entry.file_size();
    return total;
  }

  testing_support::TempFolder folder;
  std::unique_ptr<velquiz_server::VelquizServer> server;
};

TEST_F(ServerBoundsTest, ABodyOverTheLimitIsRefusedAndNothingOfItIsStored) {
  constexpr std::size_t kLimit = velquiz_server::kDefaultBodyLimit;
  struct Case {
    const char* name;
    std::size_t size;
    // A chunked body announces no length, so the limit can be applied only by counting bytes as
    // they arrive.
    bool chunked;
    int status;
  };
  const Case cases[] = {
      {"at the limit", kLimit, false, 200},
      {"one byte over", kLimit + 1, false, 413},
      {"a megabyte", 1 << 20, false, 413},
      {"chunked, within", 100, true, 200},
      {"chunked, one byte over", kLimit + 1, true, 413},
  };
  for (const auto& c : cases) {
    const std::size_t storedBefore = server->requests().count();
    const std::string body(c.size, 'x');
    const char* path = "/Client/LoginWithCustomID?CreateAccount=true&CustomId=abc";
    auto answer = c.chunked ? segments()->Post(
                                  path,
                                  [&](std::size_t, httplib::DataSink& sink) {
                                    sink.write(body.data(), body.size());
                                    // Ends the chunked stream; without it the provider would be
                                    // called again and send the body once more.
                                    sink.done();
                                    return true;
                                  },
                                  "application/json")
                            : segments()->Post(path, body, "application/json");
    // A refusal has to reach the client as a real answer, not as a dropped connection.
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    EXPECT_EQ(server->requests().count(), storedBefore + (c.status == 200 ? 1 : 0)) << c.name;
  }
  // Only the bodies within the limit reached the database (and its log).
  EXPECT_LT(storedBytes(), 4 * kLimit);
  // A request is stored with the headers it came with, none made up for the limit.
  ASSERT_TRUE(segments()->Get("/Client/GetPlayerSegments"));
  // A GET without a body carries no Content-Length, so finding one would mean the server had added
  // it.
  EXPECT_EQ(server->requests().last(1)[0].headers.find("Content-Length"), std::string::npos);
  EXPECT_EQ(server->requests().last(1)[0].headers.find("CONTENT_LENGTH_ADDED"), std::string::npos);

  // The admin port has the same limit.
  auto faults = admin().Post("/faults?vpn=down", std::string(kLimit + 1, 'x'), "application/json");
  ASSERT_TRUE(faults);
  EXPECT_EQ(faults->status, 413);
  // The query string alone asks for a fault, so an unchanged state shows that the refused request
  // was not acted on at all.
  EXPECT_EQ(server->fault(Endpoint::Vpn), Fault{});
}

TEST_F(ServerBoundsTest, TheAdminPortAnswersLoopbackPagesOnly) {
  const std::string port = std::to_string(server->adminPort());
  struct Case {
    std::string host;
    std::string origin;  // empty: none sent
    int status;
  };
  const Case cases[] = {
      {"evil.example:" + port, "", 403},
      {"127.0.0.1.evil.example:" + port, "", 403},
      {"127.0.0.1:1", "", 403},
      {"127.0.0.1", "", 403},
      {adminHost(), "http://evil.example", 403},
      {adminHost(), "http://localhost.evil.example:" + port, 403},
      {adminHost(), "null", 403},
      {"localhost:" + port, "http://localhost:3000", 200},
      {"[::1]:" + port, "", 200},
      {adminHost(), "http://[::1]:" + port, 200},
  };
  for (const auto& c : cases) {
    httplib::Headers headers{{"Host", c.host}};
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    // The server runs in this process, so its log line can be captured. Capturing around a single
    // request ties the line to the case at hand.
    testing::internal::CaptureStderr();
    auto answer = admin().Post("/faults?vpn=down", headers, "", "application/x-www-form-urlencoded");
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answer) << c.host << " " << c.origin;
    EXPECT_EQ(answer->status, c.status) << c.host << " " << c.origin;
    EXPECT_EQ(server->fault(Endpoint::Vpn).kind, c.status == 200 ? Fault::Kind::Down : Fault::Kind::None)
        << c.host << " " << c.origin;
    EXPECT_EQ(logged.find("velquiz-server: admin port refused POST /faults") != std::string::npos, c.status == 403)
        << logged;
    // Back to no fault, or a later refused case would still find the one set by an accepted case.
    server->setFault(Endpoint::Vpn, {});
  }
}

TEST_F(ServerBoundsTest, ListedRequestsAreBoundedByAPositiveLimit) {
  // Three stored requests let a limit of 1 cut the list, while 10000 returns just the three there
  // are.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(segments()->Post("/Client/GetPlayerSegments", "", "application/json"));
  struct Case {
    const char* limit;
    int status;
    std::size_t listed;
  };
  // The last value is 2^64 + 1, which would wrap to 1 in 64 bits and pass as valid. Likewise 2x
  // would pass as 2 if parsing stopped at the first character that is not a digit.
  const Case cases[] = {
      {"1", 200, 1},     {"10000", 200, 3}, {"-1", 400, 0}, {"0", 400, 0},
      {"10001", 400, 0}, {"2x", 400, 0},    {"", 400, 0},   {"18446744073709551617", 400, 0},
  };
  for (const auto& c : cases) {
    auto answer = admin().Get((std::string("/requests?limit=") + c.limit).c_str());
    ASSERT_TRUE(answer) << c.limit;
    EXPECT_EQ(answer->status, c.status) << c.limit;
    const auto body = nlohmann::json::parse(answer->body);
    if (c.status == 200) {
      EXPECT_EQ(body.size(), c.listed) << c.limit;
    } else {
      EXPECT_NE(body["error"].get<std::string>().find("1 to 10000"), std::string::npos) << c.limit;
    }
  }
}

// What `curl -X POST URL` sends, as the help shows it: no body and no length.
TEST_F(ServerBoundsTest, ABodilessPostOnTheAdminPortIsAnsweredAtOnce) {
  // A raw socket sends exactly the headers written below. An HTTP client may add a Content-Length
  // of 0 by itself, and then the case would not be tested.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server->adminPort()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = "POST /faults?vpn=slow:12&stats=none HTTP/1.1\r\nHost: " + adminHost() + "\r\n\r\n";
  ASSERT_EQ(::send(socket, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[4096];
  // An answer may arrive in several pieces. The loop ends when the server closes the connection,
  // which gives 0, or on an error, which gives a negative value.
  for (ssize_t n; (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(socket);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
  // The text slow:12 has to come out as the kind Slow with the value 12, read from the query
  // string alone.
  EXPECT_EQ(server->fault(Endpoint::Vpn), (Fault{Fault::Kind::Slow, 12}));
  server->setFault(Endpoint::Vpn, {});
}

}  // namespace

namespace {

// Upper case passes in both scheme and name, and an IPv6 address has to stand in closed brackets.
TEST(LoopbackOriginTest, OnlyALoopbackNameWithAtMostAPortPasses) {
  struct Case {
    const char* origin;
    bool loopback;
  };
  const Case cases[] = {
      {"http://127.0.0.1", true},
      {"https://localhost:8080", true},
      {"HTTP://LOCALHOST:3000", true},
      {"http://[::1]:80", true},
      {"http://127.0.0.1:", false},
      {"http://localhost:99999", false},
      {"http://localhost/", false},
      {"http://[::1", false},
      {"ftp://localhost", false},
      {"http://localhost.example", false},
      {"http://127.0.0.2", false},
      {"localhost", false},
      {"null", false},
      {"http://localhost:80:80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(velquiz_server::IsLoopbackOrigin(c.origin), c.loopback) << c.origin;
}

}  // namespace
