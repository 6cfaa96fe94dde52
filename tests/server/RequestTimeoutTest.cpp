/*
 * Checks how three game services end a request that is never answered, and how an answer with
 * control characters is logged. In lockstep mode request timeouts follow the simulated clock, so a
 * test can step frames and compare the moment of failure with the moment of sending. The fixture
 * points a service at a loopback server that holds each request, unless a test supplies an answer.
 * One parameterised test takes the services through the same steps and then checks what each does
 * with the failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "engine/net/NetworkGate.h"
#include "engine/net/WebRequests.h"
#include "engine/settings/Settings.h"
#include "game/services/GAIDUserSegments.h"
#include "game/services/NetworkStatsSender.h"
#include "game/services/VpnCheckerController.h"
#include "server/ServerWorldFixture.h"
#include "support/LoopbackServer.h"

namespace {

using Velquiz::GAIDUserSegments;
using Velquiz::NetworkStatsSender;
using Velquiz::VpnCheckerController;

constexpr double kTimeout = 0.25;  // fifteen frames
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kTimeoutMessage = "Please check your internet connection and try again";

enum class Service { Stats, Segments, Vpn };

// The game's services against a server that takes the connection and never answers, in
// lockstep: each request ends at send time + its timeout on the simulated clock.
class RequestTimeoutTest : public server_testing::ServerWorldTest {
 protected:
  RequestTimeoutTest() {
    engine::NetworkGate::setLockstep(true);
    // The handler looks at the answer function when a request comes in, so a test can set it after
    // construction. It has to do so before anything is sent, because the handler runs on a server
    // thread.
    silent.fallback([this](const httplib::Request&, httplib::Response& response) {
      answer ? answer(response) : silent.holdUntilReleased();
    });
  }
  ~RequestTimeoutTest() override {
    // Releasing comes first so that held handlers can return; otherwise they would still be
    // blocked when the server is destroyed.
    silent.release();
    engine::WebRequests::reset();
    engine::NetworkGate::setLockstep(false);
  }

  // The address and timeout are set before the service is added, so they are in place when it
  // wakes. They replace the 600 second timeout that the base fixture sets.
  void start(Service service) {
    switch (service) {
      case Service::Stats: {
        addServices(false, false);
        addStatsReport();
        break;
      }
      case Service::Segments:
        engine::Settings::set(GAIDUserSegments::HOST_SETTING, silent.url(""));
        engine::Settings::set(GAIDUserSegments::TIMEOUT_SETTING, kTimeout);
        addServices(false, true);
        break;
      case Service::Vpn:
        engine::Settings::set(VpnCheckerController::HOST_SETTING, silent.url(""));
        engine::Settings::set(VpnCheckerController::TIMEOUT_SETTING, kTimeout);
        // The tunnel interface gives the VPN service a reason to ask the server.
        setInterfaces({"lo", "tun0"});
        addServices(true, false);
        break;
    }
  }

  // One progress report from a sender that does not wait for consent.
  void addStatsReport() {
    engine::Settings::set(NetworkStatsSender::SERVER_SETTING, silent.url("/games/"));
    engine::Settings::set(NetworkStatsSender::TIMEOUT_SETTING, kTimeout);
    auto object = world().CreateGameObject("NetworkStatsSender");
    // Kept inactive until isIgnoreConsent is set, so the sender does not wake with the consent
    // check still on.
    object->SetActive(false);
    object->AddComponent<NetworkStatsSender>()->isIgnoreConsent = true;
    object->SetActive(true);
    NetworkStatsSender::instance()->SubmitScore(1, true);
  }

  // Steps frame by frame until `done` holds; the frame time then, or a negative one.
  double frameTimeWhen(const std::function<bool()>& done, double seconds) {
    // If the condition already holds, no frame is stepped and the current time is returned.
    return advanceUntil(done, seconds) ? world().time().unscaledTime : -1.0;
  }

  velquiz::test::LoopbackServer silent;
  std::function<void(httplib::Response&)> answer;
};

struct TimeoutCase {
  const char* name;
  Service service;
  // Null when the service shows a popup instead of logging a failure line; the test then waits for
  // the popup.
  const char* failure;  // the caller's failure line
};

const TimeoutCase kCases[] = {
    {"Stats", Service::Stats, "= Request Error: Operation timed out"},
    {"Segments", Service::Segments, "###UserSegment: Error while sending: Operation timed out"},
    {"Vpn", Service::Vpn, nullptr},
};

class RequestTimeoutCases : public RequestTimeoutTest, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(RequestTimeoutCases, ARequestNeverAnsweredFailsAtExactlySendTimePlusItsTimeout) {
  const TimeoutCase& c = GetParam();
  start(c.service);
  const double sent = frameTimeWhen([] { return engine::WebRequests::pendingCount() > 0; }, 5.0);
  ASSERT_GE(sent, 0.0) << "nothing was sent";
  const double failed =
      frameTimeWhen([&] { return c.failure ? log.countContaining(c.failure) > 0 : !popups->shown.empty(); }, 5.0);
  ASSERT_GE(failed, 0.0) << "the request did not end";
  // The failure has to fall on the first frame at or after the deadline, so between 0.25 s and
  // about 0.267 s after sending. The 1e-9 absorbs rounding in the summed frame times.
  EXPECT_GE(failed, sent + kTimeout - 1e-9);
  EXPECT_LT(failed, sent + kTimeout + kFrame - 1e-9);
  EXPECT_EQ(engine::WebRequests::pendingCount(), 0u);

  // What each service does with the failure.
  advance(3.5);
  switch (c.service) {
    case Service::Stats:
      // A report is not repeated.
      EXPECT_EQ(log.countContaining("Send Request SENDED"), 1u);
      EXPECT_EQ(log.countContaining(c.failure), 1u);
      break;
    case Service::Segments:
      EXPECT_TRUE(log.contains("###UserSegment: Repeat request in 3 sec..."));
      EXPECT_EQ(log.countContaining(c.failure), 2u);
      break;
    case Service::Vpn:
      // The same message as the game's own wait, not the VPN warning.
      ASSERT_EQ(popups->shown.size(), 1u);
      EXPECT_EQ(popups->shown.front().message, kTimeoutMessage);
      EXPECT_EQ(log.countContaining("= Request Error"), 0u);
      EXPECT_FALSE(VpnCheckerController::instance()->isTestPassed());
      break;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which binds the name field of each case.
std::string caseName(const testing::TestParamInfo<TimeoutCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Services, RequestTimeoutCases, testing::ValuesIn(kCases), caseName);

// A server's answer cannot write lines of its own into the log.
TEST_F(RequestTimeoutTest, AnAnswerBodyIsLoggedEscapedOnOneLine) {
  answer = [](httplib::Response& response) { response.set_content("ok\n[Error] fake line\x1b[2J", "text/plain"); };
  // The line break becomes a backslash and an n, and the escape byte becomes the four characters
  // \x1b, so the body stays on one printable line.
  const std::string shown = "ok\\n[Error] fake line\\x1b[2J";
  start(Service::Vpn);
  addStatsReport();
  advance(3.0);
  EXPECT_EQ(log.countContaining("Analytics [relay-stats-sender]: = Request responce: " + shown), 1u);
  EXPECT_EQ(log.countContaining("###VpnCheck: = Request responce: " + shown), 1u);
  // Searches the whole log and not just the two lines above, so a raw copy of the body logged
  // elsewhere would fail as well.
  for (const auto& message : log.messages()) {
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
  }
}

}  // namespace
