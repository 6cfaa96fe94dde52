/*
 * Builds the surroundings that the server tests share: a real server in the test process, engine
 * settings that point at it, a fixed set of network interfaces and a recorder in place of real
 * popups. Services are added later through addServices, so a test can change settings or
 * interfaces first. Tests then step frames, and a hook in each frame gives web requests time to
 * finish. Much of this is global engine state, so the destructor resets it for the next test.
 */
#include "server/ServerWorldFixture.h"

#include "engine/app/Application.h"
#include "engine/app/Bridge.h"
#include "engine/net/NetworkReachability.h"
#include "engine/net/WebRequests.h"
#include "engine/settings/Settings.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "game/services/GAIDGetter.h"
#include "game/services/GAIDUserSegments.h"
#include "game/services/NetworkStatsSender.h"
#include "game/services/VpnCheckerController.h"
#include "platform/bridge/DesktopBridge.h"

namespace server_testing {

namespace {
// Simulated frames can run much faster than real ones, so without a real wait many could pass
// before the server answers.
constexpr double kWaitPerFrame = 0.003;
}

ServerWorldTest::ServerWorldTest() {
  velquiz_server::ServerOptions options;
  options.dataDir = serverFolder.path();
  options.remoteConfigFile = std::filesystem::path(VELQUIZ_SOURCE_ASSETS) / "remote_config" / "remote_values.json";
  options.services.titleId = "VQ1A2";
  std::string error;
  server_ = velquiz_server::VelquizServer::start(options, error);
  if (!server_) throw std::runtime_error("velquiz-server did not start: " + error);
  // The gate's own tests watch it close and open.
  engine::Settings::set("vpnGateOpenWithoutTunnel", false);
  // Kept in a named variable because items() refers to the object it is called on, which has to
  // outlive the loop. The loop runs before the timeouts are set below, so a timeout among the
  // server's settings cannot replace theirs.
  const auto pointing = server_->gameSettings();
  for (const auto& [key, value] : pointing.items()) engine::Settings::set(key, value);
  // Out of lockstep a transfer's timeout runs in real time, which these tests do not control:
  // kept beyond any test's length, none lands by the machine's speed. RequestTimeoutTest
  // runs them in lockstep.
  for (const char* key : {Velquiz::NetworkStatsSender::TIMEOUT_SETTING, Velquiz::GAIDUserSegments::TIMEOUT_SETTING,
                          Velquiz::VpnCheckerController::TIMEOUT_SETTING})
    engine::Settings::set(key, 600.0);

  platform::bridge::RegisterDesktopServerClasses();
  engine::NetworkReachability::setOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
  setInterfaces({"lo", "eth0"});
  popups = &RecordingPopups::install();
  engine::Application::reset();
  engine::WebRequests::reset();
  world().addFrameHook(engine::FramePhase::Network, [] { engine::WebRequests::awaitCompletions(kWaitPerFrame); });
}

ServerWorldTest::~ServerWorldTest() {
  // The hooks are static, so without this they would carry over into the next test.
  Velquiz::GAIDUserSegments::adsHooks = {};
  // Requests are dropped while the server still runs; it is stopped last.
  engine::WebRequests::reset();
  engine::NetworkInterfaces::setOverride(std::nullopt);
  engine::NetworkReachability::setOverride(std::nullopt);
  engine::Application::reset();
  engine::Bridge::reset();
  server_->stop();
}

// Replaces the whole list and marks each interface alike except lo, so callers have to name lo
// themselves if they want it.
void ServerWorldTest::setInterfaces(std::vector<std::string> names) {
  std::vector<engine::NetworkInterface> interfaces;
  for (auto& name : names) interfaces.push_back({name, true, name == "lo"});
  engine::NetworkInterfaces::setOverride(std::move(interfaces));
}

namespace {

// As the scene builds it: the log switch is set before the object wakes up.
template <typename T>
void addLogging(engine::World& world, const char* name) {
  auto object = world.CreateGameObject(name);
  object->SetActive(false);
  object->AddComponent<T>()->isLog = true;
  object->SetActive(true);
}

}  // namespace

// The popup controller and the identifier getter are added in every case, before the two optional
// services.
void ServerWorldTest::addServices(bool vpn, bool segments) {
  world().CreateGameObject("MobileNativePopupsController")->AddComponent<Velquiz::MobileNativePopupsController>();
  addLogging<Velquiz::GAIDGetter>(world(), "GAIDGetter");
  if (vpn) addLogging<Velquiz::VpnCheckerController>(world(), "VpnCheckerController");
  if (segments) addLogging<Velquiz::GAIDUserSegments>(world(), "GAIDUserSegments");
}

void ServerWorldTest::pressPopup(std::size_t button) {
  // Works on a copy, because the handler may show another popup and so move the recorded ones in
  // memory. At least one popup must have been shown; a button index out of range throws.
  auto alert = popups->shown.back();
  alert.buttons.at(button).onPress();
}

void ServerWorldTest::dismissPopup() {
  // A copy for the same reason as in pressPopup, and here too a popup must have been shown.
  auto alert = popups->shown.back();
  alert.onDismiss();
}

std::size_t ServerWorldTest::requestsTo(velquiz_server::Endpoint endpoint) {
  return server_->requests().count(std::string(velquiz_server::ToString(endpoint)));
}

bool ServerWorldTest::advanceUntil(const std::function<bool()>& done, double seconds) {
  // The cast drops any part of a frame: 5.0 s gives 300 steps and 0.25 s gives 15.
  const int frames = static_cast<int>(seconds * 60.0);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    world().advanceFrames(1);
  }
  // Inside the loop the condition is tested before each step, so this last test covers the final
  // frame.
  return done();
}

}  // namespace server_testing
