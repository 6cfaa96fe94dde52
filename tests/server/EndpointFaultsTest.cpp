/*
 * Runs one test body over a table that pairs a server endpoint with a way of answering badly. The
 * fault is armed on the in-process server first, then the services that use that endpoint are
 * built, so their first request already meets it. Simulated frames run until the expected popup or
 * log line shows up, and then for a further stretch in which a forbidden line could still appear.
 * The end state is read from the captured log, the recorded popups, the server's request journal
 * and the services themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "game/services/GAIDUserSegments.h"
#include "game/services/NetworkStatsSender.h"
#include "game/services/VpnCheckerController.h"
#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopBackend.h"
#include "server/ServerWorldFixture.h"

namespace {

using velquiz_server::Endpoint;
using velquiz_server::Fault;

// What the game shows for one endpoint answering badly: a log line that must appear, one that
// must not, and the popup text it ends up with (none for the segment service).
struct FaultCase {
  Endpoint endpoint;
  // Must be a spelling that ParseFault accepts, because the test dereferences its result directly.
  const char* fault;
  // Matched as a substring. In the cases without a popup its first appearance also ends the wait.
  const char* logged;
  const char* notLogged;
  // Chooses what the test waits for: with a text it waits for a popup and compares the first one
  // in full, without one it waits for the logged line.
  std::optional<std::string> popup;
};

// gtest takes only letters, digits and underscores in a case name, so the fault "slow:12" ends up
// as "slow_12". Names must also be unique, so a pair of endpoint and fault may stand in the table
// once.
std::string caseName(const testing::TestParamInfo<FaultCase>& info) {
  std::string name = std::string(velquiz_server::ToString(info.param.endpoint)) + "_" + info.param.fault;
  for (char& c : name)
    if (c == ':') c = '_';
  return name;
}

constexpr const char* kWarning = "In order to play this game you must disable your VPN connection";
constexpr const char* kTimeout = "Please check your internet connection and try again";
constexpr const char* kFetchError = "### [FirebaseRemote]: Fetch encountered an error.";
constexpr const char* kLoaded = "### [FirebaseRemote]: Data loaded!";
constexpr const char* kStatsSent = "Analytics [relay-stats-sender]: Send Request SENDED";
// Carries no service prefix, so it would match the VPN check's error line too. That works here
// because the Stats cases build no VpnCheckerController.
constexpr const char* kStatsError = "= Request Error: ";
constexpr const char* kStatsAnswer = "Analytics [relay-stats-sender]: = Request responce: ";

// In the "slow:12" rows the expected line is one written before an answer, and the forbidden one
// would show that a result had come in: "= Request" matches both "= Request Error: " and "=
// Request responce: ". A status 500 does not count the same everywhere: the segment service logs
// it as received and does not repeat, while the other services log an error.
const FaultCase kCases[] = {
    {Endpoint::Vpn, "down", "###VpnCheck: = Request Error: ", "VPN allowed", kWarning},
    {Endpoint::Vpn, "slow:12", "###VpnCheck: >> CHECK", "= Request", kTimeout},
    {Endpoint::Vpn, "status:500", "###VpnCheck: = Request Error: ", "VPN allowed", kWarning},
    {Endpoint::Vpn, "garbage", "###VpnCheck: = Request responce: ", "VPN allowed", kWarning},
    {Endpoint::Vpn, "truncated", "###VpnCheck: = Request Error: ", "VPN allowed", kWarning},
    {Endpoint::Segments, "down", "###UserSegment: Repeat request in 3 sec...", "Recieved segments", std::nullopt},
    {Endpoint::Segments, "slow:12", "###GAIDGetter: Executing tasks.", "###UserSegment: ", std::nullopt},
    {Endpoint::Segments, "status:500", "###UserSegment: Received: ", "Repeat request", std::nullopt},
    {Endpoint::Segments, "garbage", "###UserSegment: Received: ", "Repeat request", std::nullopt},
    {Endpoint::Segments, "truncated", "###UserSegment: Repeat request in 3 sec...", "Recieved segments", std::nullopt},
    {Endpoint::Config, "down", kFetchError, kLoaded, std::nullopt},
    {Endpoint::Config, "slow:12", "### [FirebaseRemote]: Fetching data...", kFetchError, std::nullopt},
    {Endpoint::Config, "status:500", kFetchError, kLoaded, std::nullopt},
    {Endpoint::Config, "garbage", kFetchError, kLoaded, std::nullopt},
    {Endpoint::Config, "truncated", kFetchError, kLoaded, std::nullopt},
    {Endpoint::Stats, "down", kStatsError, kStatsAnswer, std::nullopt},
    {Endpoint::Stats, "slow:12", kStatsSent, "= Request", std::nullopt},
    {Endpoint::Stats, "status:500", kStatsError, kStatsAnswer, std::nullopt},
    {Endpoint::Stats, "garbage", kStatsAnswer, kStatsError, std::nullopt},
    {Endpoint::Stats, "truncated", kStatsError, kStatsAnswer, std::nullopt},
};

class EndpointFaultsTest : public server_testing::ServerWorldTest, public testing::WithParamInterface<FaultCase> {
 protected:
  // The remote configuration fetches on the backend SDK's thread: each frame gives that thread
  // a few milliseconds, as it gives transfers in flight.
  void addRemoteConfiguration() {
    // Set before the backend is built and the scene is loaded, so both find it in place.
    engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "Available");
    auto backend = std::make_unique<platform::firebase::DesktopBackend>();
    // The frame hook needs the backend after its owner has been moved into install, so the raw
    // pointer is taken first. It is good only while the installed backend lives.
    auto* sdk = backend.get();
    platform::firebase::Backend::install(std::move(backend));
    world().addFrameHook(engine::FramePhase::Network, [sdk] { sdk->waitIdle(std::chrono::milliseconds(3)); });
    const nlohmann::json objects = {
        {{"name", "FirebaseInitializer"}, {"components", {{{"type", "FirebaseInitializer"}}}}},
        {{"name", "FirebaseRemoteConfigController"},
         {"components", {{{"type", "FirebaseRemoteConfigController"}, {"fields", {{"_isLog", true}}}}}}}};
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects", objects}}, "RemoteConfigFaults"));
  }
  // One progress report from a sender that does not wait for consent.
  void addStatsReport() {
    // With both switches off this still adds the GAIDGetter, whose identifier the report carries,
    // but no service that sends VPN or segment requests.
    addServices(false, false);
    auto object = world().CreateGameObject("NetworkStatsSender");
    // The object stays inactive until isIgnoreConsent is set, so the sender wakes up with the flag
    // already in place.
    object->SetActive(false);
    object->AddComponent<Velquiz::NetworkStatsSender>()->isIgnoreConsent = true;
    object->SetActive(true);
    Velquiz::NetworkStatsSender::instance()->SubmitScore(1, true);
  }
};

TEST_P(EndpointFaultsTest, TheGameKeepsRunningWithItsPopupsAndLogLines) {
  const FaultCase& c = GetParam();
  // Has to come before the services are added, or their first request could get a good answer.
  server().setFault(c.endpoint, *velquiz_server::ParseFault(c.fault));
  // The tunnel interface makes the VPN check ask the server. With only "lo" and "eth0" the gate
  // opens without a request and the Vpn cases would have nothing to observe.
  setInterfaces({"lo", "tun0"});
  if (c.endpoint == Endpoint::Config) {
    addRemoteConfiguration();
  } else if (c.endpoint == Endpoint::Stats) {
    addStatsReport();
  } else {
    addServices(c.endpoint == Endpoint::Vpn, c.endpoint == Endpoint::Segments);
  }

  // The limit is simulated time: 14 seconds are 840 frames, and the wait ends on the first one
  // that satisfies the condition.
  ASSERT_TRUE(advanceUntil([&] { return c.popup ? !popups->shown.empty() : log.countContaining(c.logged) > 0; }, 14.0))
      << "nothing happened for " << c.fault;
  // Gives late answers and retries time to write the forbidden line before its absence is checked.
  advance(12.0);
  EXPECT_GT(log.countContaining(c.logged), 0u);
  EXPECT_EQ(log.countContaining(c.notLogged), 0u);
  if (c.popup) {
    ASSERT_FALSE(popups->shown.empty());
    // Only the first popup is compared; later ones may follow during the extra seconds.
    EXPECT_EQ(popups->shown.front().message, *c.popup);
    EXPECT_FALSE(Velquiz::VpnCheckerController::instance()->isTestPassed());
  } else if (c.endpoint == Endpoint::Stats) {
    // The report is lost, not repeated.
    EXPECT_TRUE(popups->shown.empty());
    EXPECT_EQ(log.countContaining(kStatsSent), 1u);
    // An upper bound rather than an exact count, since a request to an endpoint that is down need
    // not reach the journal.
    EXPECT_LE(requestsTo(Endpoint::Stats), 1u);
  } else if (c.endpoint == Endpoint::Segments) {
    EXPECT_TRUE(popups->shown.empty());
    // Holds for the rows that log "Received: " as well: a bad answer must not pass for segment
    // data.
    EXPECT_FALSE(Velquiz::GAIDUserSegments::instance()->IsDataSet());
  } else {
    EXPECT_FALSE(Velquiz::FirebaseRemoteConfigController::instance()->isUpdated());
  }
  EXPECT_FALSE(world().quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Faults, EndpointFaultsTest, testing::ValuesIn(kCases), caseName);

}  // namespace
