/*
 * Tests the server from the outside, over TLS for the game's endpoints and plain HTTP for the
 * admin port, along with its request store, fault texts and file permissions. The fixture starts a
 * server in a temporary folder, and the tests send requests through fresh clients that trust its
 * CA. What a client receives is then compared with what the server stored or was told to do. Other
 * tests use the store or the parser alone, and the trust tests send the game's own transport to
 * the same server.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "app/server/VelquizServer.h"
#include "engine/net/WebRequests.h"
#include "engine/settings/Settings.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace {

using velquiz_server::Endpoint;
using velquiz_server::Fault;

class VelquizServerTest : public testing::Test {
 protected:
  // A failed start throws, since fatal assertions cannot be used in a constructor. The test then
  // fails with the server's own message instead of running on a null pointer.
  VelquizServerTest() {
    velquiz_server::ServerOptions options;
    options.dataDir = folder.path();
    options.remoteConfigFile = std::filesystem::path(VELQUIZ_SOURCE_ASSETS) / "remote_config" / "remote_values.json";
    std::string error;
    server = velquiz_server::VelquizServer::start(options, error);
    if (!server) throw std::runtime_error(error);
  }

  // Builds a new client per call, so no connection is carried over from one fault setting to the
  // next. The certificate is verified against the server's own CA, and an answer may take up to 20
  // s before the read gives up.
  std::unique_ptr<httplib::SSLClient> client(Endpoint endpoint) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", server->port(endpoint));
    c->set_ca_cert_path(server->certificates().caCertificate.c_str());
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(5);
    c->set_read_timeout(20);
    return c;
  }
  // Uses the fixed identifier "abc", which is why a test that refuses the user calls setAllowed
  // with that same text.
  httplib::Result vpnCheck() { return client(Endpoint::Vpn)->Get("/c/s?package=com.velquiz.game&gaid=abc"); }
  // The admin port speaks plain HTTP. Fault changes are sent as POST, the default here; listing
  // the requests passes false to use GET.
  httplib::Result admin(const std::string& path, bool post = true) {
    httplib::Client c("127.0.0.1", server->adminPort());
    return post ? c.Post(path.c_str()) : c.Get(path.c_str());
  }

  // Declared before the server so that it is destroyed after it: the server's files must not be
  // removed while it still runs.
  testing_support::TempFolder folder;
  std::unique_ptr<velquiz_server::VelquizServer> server;
};

TEST_F(VelquizServerTest, StoresEveryRequestWithItsAnswer) {
  httplib::Headers headers{{"vd", "true"}};
  auto answer = client(Endpoint::Vpn)->Get("/c/s?package=com.velquiz.game&gaid=abc", headers);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, R"({"isValidUser":true})");
  auto login =
      client(Endpoint::Segments)
          ->Post("/Client/LoginWithCustomID?CreateAccount=true&CustomId=abc&TitleId=T", "{}", "application/json");
  ASSERT_TRUE(login);
  EXPECT_NE(login->body.find("\"code\":200"), std::string::npos);

  const auto stored = server->requests().last(10);
  // Entries are in the order of arrival, so the VPN check comes first and the login second.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].endpoint, "vpn");
  EXPECT_EQ(stored[0].method, "GET");
  EXPECT_EQ(stored[0].path, "/c/s");
  EXPECT_EQ(stored[0].query, "package=com.velquiz.game&gaid=abc");
  EXPECT_NE(stored[0].headers.find("vd: true\n"), std::string::npos);
  EXPECT_EQ(stored[0].status, 200);
  EXPECT_EQ(stored[0].time.size(), 24u);  // 2026-01-02T03:04:05.678Z
  EXPECT_EQ(stored[1].endpoint, "segments");
  EXPECT_EQ(stored[1].body, "{}");
  EXPECT_EQ(server->requests().count(std::string("vpn")), 1u);

  // The store is a plain SQLite file that outlives the server.
  server->stop();
  std::string error;
  // Opened through the store class itself and not through the stopped server, so both rows must
  // come from the file.
  auto reopened = velquiz_server::RequestStore::open(folder.path() / "requests.sqlite", error);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(reopened->count(), 2u);
}

// A request is acknowledged once stored: the rows must be in the file even when the process
// that stored them ends without closing the store (killed, crashed), and to a reader at once.
TEST(RequestStoreTest, StoredRequestsOutliveAProcessThatNeverClosedTheStore) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "requests.sqlite";
  constexpr int kRequests = 50;
  auto storeAndVanish = [&] {
    std::string error;
    // Releasing the pointer means the store's destructor does not run, and _Exit below skips the
    // cleanup of a normal exit. Rows that were still waiting for a close to be written would be
    // lost.
    auto store = velquiz_server::RequestStore::open(file, error).release();  // never closed
    for (int i = 0; i < kRequests; ++i) {
      velquiz_server::StoredRequest r;
      r.endpoint = "stats";
      r.method = "POST";
      r.body = "game " + std::to_string(i);
      r.status = 200;
      // A zero from add counts as failure. Exit code 1 then makes the check in the parent process
      // fail.
      if (store == nullptr || store->add(r) == 0) std::_Exit(1);
    }
    std::_Exit(0);
  };
  // The death test runs the lambda in a child process, so its _Exit does not end the test run. The
  // parent then opens the file the child left behind.
  EXPECT_EXIT(storeAndVanish(), testing::ExitedWithCode(0), "");
  std::string error;
  auto reopened = velquiz_server::RequestStore::open(file, error);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(reopened->count(), static_cast<std::size_t>(kRequests));
  const auto last = reopened->last(1);
  ASSERT_EQ(last.size(), 1u);
  // The newest row must be "game 49", so the end of the series was kept as well as the number of
  // rows.
  EXPECT_EQ(last[0].body, "game " + std::to_string(kRequests - 1));
}

TEST_F(VelquizServerTest, TheVpnCheckAndTheSegmentServiceAnswerFromTheirTables) {
  server->services().setAllowed("abc", false);
  EXPECT_EQ(vpnCheck()->body, R"({"isValidUser":false})");
  // A ticket that no login handed out is answered with 401. The same call succeeds below with the
  // ticket taken from a real login.
  auto segments =
      client(Endpoint::Segments)->Post("/Client/GetPlayerSegments", {{"X-Authorization", "made-up"}}, "", "");
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->status, 401);
  auto login = client(Endpoint::Segments)->Post("/Client/LoginWithCustomID?CreateAccount=true&CustomId=abc", "", "");
  const auto ticket = nlohmann::json::parse(login->body)["data"]["SessionTicket"].get<std::string>();
  segments = client(Endpoint::Segments)->Post("/Client/GetPlayerSegments", {{"X-Authorization", ticket}}, "", "");
  const auto names = nlohmann::json::parse(segments->body)["data"]["Segments"];
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1]["Name"], "Level - 1");
  auto config = client(Endpoint::Config)->Get("/remote_config");
  ASSERT_TRUE(config);
  EXPECT_TRUE(nlohmann::json::parse(config->body).contains("continue_per_round"));
}

TEST_F(VelquizServerTest, EachFaultIsWhatAClientSees) {
  struct Case {
    // The fault text as the admin port takes it, whether the client gets an answer at all, and if
    // so its status and whether its body parses as JSON.
    const char* fault;
    bool answered;
    int status;
    bool json;
  };
  // A status fault still sends a JSON body, while garbage keeps status 200 with a body that does
  // not parse. The last row shows that "none" brings normal answers back after the faults before
  // it.
  const Case cases[] = {
      {"status:500", true, 500, true}, {"garbage", true, 200, false}, {"truncated", false, 0, false},
      {"down", false, 0, false},       {"tls", false, 0, false},      {"none", true, 200, true},
  };
  for (const auto& c : cases) {
    auto set = admin(std::string("/faults?vpn=") + c.fault);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 200) << c.fault;
    auto answer = vpnCheck();
    EXPECT_EQ(static_cast<bool>(answer), c.answered) << c.fault;
    // Without an answer there is no status or body to look at; the check above has already
    // compared that outcome.
    if (!answer) continue;
    EXPECT_EQ(answer->status, c.status) << c.fault;
    // With exceptions switched off, parse returns a discarded value for text that is not JSON, so
    // garbage gives false here instead of throwing.
    EXPECT_EQ(!nlohmann::json::parse(answer->body, nullptr, false).is_discarded(), c.json) << c.fault;
  }
  // Faults are per endpoint: the others kept answering all along.
  EXPECT_EQ(client(Endpoint::Stats)->Get("/games/progress?game_id=g&gaid=a&score=1")->status, 200);
}

TEST_F(VelquizServerTest, TheAdminPortListsAndRefusesFaults) {
  // "slow" lacks its number of seconds, so the request is refused as a whole, although
  // "stats=down" on its own would be valid.
  auto bad = admin("/faults?vpn=slow&stats=down");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(server->fault(Endpoint::Stats), Fault{});  // nothing of a refused change is applied
  auto listed = admin("/faults?stats=status:503&segments=down");
  ASSERT_TRUE(listed);
  const auto table = nlohmann::json::parse(listed->body);
  EXPECT_EQ(table["stats"], "status:503");
  EXPECT_EQ(table["segments"], "down");
  // An endpoint not named in the change is listed too, with "none".
  EXPECT_EQ(table["vpn"], "none");
  EXPECT_EQ(server->fault(Endpoint::Stats), (Fault{Fault::Kind::Status, 503}));
  auto requests = admin("/requests?limit=5", false);
  ASSERT_TRUE(requests);
  EXPECT_TRUE(nlohmann::json::parse(requests->body).is_array());
}

TEST_F(VelquizServerTest, ASlowAnswerIsLetGoWhenItsFaultIsCleared) {
  // 600 s is far beyond the client's 20 s read timeout, so the test can pass only if clearing the
  // fault releases the waiting answer.
  server->setFault(Endpoint::Vpn, {Fault::Kind::Slow, 600});
  // The check blocks until it is answered, so it runs on its own thread while this one clears the
  // fault. The loop below waits until the server has the request in hand.
  auto pending = std::async(std::launch::async, [this] { return vpnCheck(); });
  while (server->inFlight() == 0) std::this_thread::yield();
  // A request that is still held back is not in the store yet.
  EXPECT_EQ(server->requests().count(), 0u);
  server->setFault(Endpoint::Vpn, {});
  auto answer = pending.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST(FaultTextTest, ParsesWhatTheHelpLists) {
  struct Case {
    const char* text;
    std::optional<Fault> fault;
  };
  // "slow" and "status" need a number, and the others take none, so "down:1" is refused. A
  // negative delay, the status 99 and trailing letters as in "5x" are refused too.
  const Case cases[] = {
      {"none", Fault{}},
      {"down", Fault{Fault::Kind::Down, 0}},
      {"slow:12", Fault{Fault::Kind::Slow, 12}},
      {"status:500", Fault{Fault::Kind::Status, 500}},
      {"garbage", Fault{Fault::Kind::Garbage, 0}},
      {"truncated", Fault{Fault::Kind::Truncated, 0}},
      {"tls", Fault{Fault::Kind::Tls, 0}},
      {"slow", std::nullopt},
      {"slow:-1", std::nullopt},
      {"status:99", std::nullopt},
      {"status:5x", std::nullopt},
      {"down:1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velquiz_server::ParseFault(c.text), c.fault) << c.text;
    if (c.fault) {
      // Each accepted text must come back unchanged, so parsing and printing have to stay in step
      // when a fault is added.
      EXPECT_EQ(velquiz_server::ToString(*c.fault), c.text);
    }
  }
  EXPECT_FALSE(velquiz_server::ParseEndpointFault("web=down"));
  EXPECT_TRUE(velquiz_server::ParseEndpointFault("config=tls"));
}

// The game's transport checks the peer against the CA file of the settings, and against the
// system store (which does not know the local CA) when none is named.
class GameTransportTrustTest : public VelquizServerTest {
 protected:
  // The transport and the settings are shared by the process, so the CA file chosen here must not
  // reach later tests.
  ~GameTransportTrustTest() override {
    engine::WebRequests::reset();
    engine::Settings::reset();
  }
  engine::WebRequestResult fetch() {
    auto operation =
        engine::WebRequests::send(engine::WebRequest::Get(server->baseUrl(Endpoint::Config) + "/remote_config"));
    // The transport finishes in the background, and poll hands the result over on this thread.
    // Each round waits up to 0.05 s, so the loop does not spin.
    while (!operation->isDone()) {
      engine::WebRequests::awaitCompletions(0.05);
      engine::WebRequests::poll();
    }
    return operation->result();
  }
};

TEST_F(GameTransportTrustTest, OnlyTheNamedCaIsTrusted) {
  // A second, complete set of certificates gives a CA file that is well formed but did not sign
  // this server's certificate.
  testing_support::TempFolder other;
  std::string error;
  ASSERT_TRUE(velquiz_server::EnsureCertificates(other.path(), error)) << error;
  struct Case {
    std::string caFile;
    bool trusted;
  };
  const Case cases[] = {
      {server->certificates().caCertificate.string(), true},
      {velquiz_server::CertificatesIn(other.path()).caCertificate.string(), false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Set before each fetch, so one running server is tried with all three settings in turn.
    engine::Settings::set("caFile", c.caFile);
    const auto result = fetch();
    EXPECT_EQ(result.status == engine::WebRequestStatus::Success, c.trusted) << c.caFile << ": " << result.error;
  }
}

// The stored requests carry the game's ids and tickets, the folder the server's private key:
// all of it is the user's alone, also when an earlier run left the folder and database wider.
TEST(ServerFilesTest, TheDataFolderDatabaseAndKeyAreReadableByTheUserOnly) {
  testing_support::TempFolder folder;
  velquiz_server::ServerOptions options;
  // A folder inside the temporary one, so that the test creates it and sets its mode itself.
  options.dataDir = folder.path() / "server";
  std::filesystem::create_directory(options.dataDir);
  // Start with a folder and a database file that others can read. The server has to narrow both,
  // not just create new files with the right mode.
  std::filesystem::permissions(options.dataDir, std::filesystem::perms(0755));
  std::ofstream(options.dataDir / "requests.sqlite").close();
  std::filesystem::permissions(options.dataDir / "requests.sqlite", std::filesystem::perms(0644));
  std::string error;
  auto server = velquiz_server::VelquizServer::start(options, error);
  ASSERT_TRUE(server) << error;
  httplib::SSLClient client("127.0.0.1", server->port(Endpoint::Vpn));
  client.set_ca_cert_path(server->certificates().caCertificate.c_str());
  // The modes are read after a request has been stored and while the server still runs, when the
  // -wal and -shm files SQLite keeps beside an open database are there to be checked.
  ASSERT_TRUE(client.Get("/c/s?package=com.velquiz.game&gaid=abc"));
  using testing_support::modeOf;
  EXPECT_EQ(modeOf(options.dataDir), 0700);
  for (const char* name : {"requests.sqlite", "requests.sqlite-wal", "requests.sqlite-shm", "certs/server-key.pem"})
    EXPECT_EQ(modeOf(options.dataDir / name), 0600) << name;
  EXPECT_EQ(modeOf(options.dataDir / "certs"), 0700);
}

}  // namespace
