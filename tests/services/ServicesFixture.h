#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Bridge.h"
#include "engine/net/NetworkReachability.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/time/DateTime.h"
#include "platform/analytics/AnalyticsLog.h"
#include "platform/consent/ConsentPlugin.h"
#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopBackend.h"
#include "platform/social/DesktopSocialSdk.h"
#include "support/HeadlessWorld.h"

namespace services_testing {

// A fixed calendar moment plus the world's real (unscaled) time: the clock of these tests.
inline engine::DateTime SimulatedNow() {
  static const engine::DateTime start = engine::DateTime::FromYmdHms(2026, 6, 15, 12, 0, 0);
  const engine::World* world = engine::World::currentOrNull();
  return start.AddSeconds(world ? world->time().unscaledTime : 0.0);
}

// A headless world with the desktop backend, the consent plugin stand-in of its own (so the
// test can count its questions), the network reachable, "now" following the simulated
// clock, and the analytics log in the data folder.
class ServicesWorld : public testing_support::HeadlessWorldTest {
 protected:
  ServicesWorld() {
    engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "Available");
    engine::Settings::set(platform::analytics::AnalyticsLog::PATH_SETTING, analyticsPath());
    engine::NetworkReachability::setOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
    engine::DateTime::setNowSource(&SimulatedNow);
    installPlugin(false);
    installBackend();
  }
  ~ServicesWorld() override {
    engine::DateTime::setNowSource(nullptr);
    engine::NetworkReachability::setOverride(std::nullopt);
  }

  void installPlugin(bool dialogAllowed) {
    plugin = std::make_shared<platform::consent::ConsentPlugin>(dialogAllowed);
    engine::Bridge::registerClass(platform::consent::ConsentPlugin::CLASS_NAME, plugin);
  }
  void installBackend() {
    auto made = std::make_unique<platform::firebase::DesktopBackend>();
    backend = made.get();
    platform::firebase::Backend::install(std::move(made));
  }
  // What the plugin answers (see ConsentAnswer): "ads=yes,analytics=no", "never", "fail", ...
  void consentRule(const std::string& rule) { engine::Settings::set(platform::consent::ConsentPlugin::SETTING, rule); }

  // A new run of the app on the same data folder.
  void restartRun() {
    restartWorld();
    installBackend();
    installPlugin(false);
  }

  // Frames one at a time; after each, the SDK thread has finished what the frame gave it.
  void settle(double seconds) {
    const int count = static_cast<int>(seconds / world().fixedFrameDelta() + 0.5);
    for (int i = 0; i < count; ++i) {
      frames(1);
      ASSERT_TRUE(backend->waitIdle());
    }
  }

  static nlohmann::json object(const std::string& type, nlohmann::json fields = nlohmann::json::object()) {
    return {{"name", type}, {"components", {{{"type", type}, {"fields", std::move(fields)}}}}};
  }
  void load(const std::vector<nlohmann::json>& objects) {
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects", objects}}, "ServicesTest"));
  }

  std::string analyticsPath() const { return (dataFolder.path() / "a.jsonl").string(); }
  // Every event the game delivered, in order, with its parameters in the order written. The
  // social SDK's own activation events are left out (activations()).
  std::vector<nlohmann::ordered_json> delivered() const {
    std::vector<nlohmann::ordered_json> out;
    for (auto& line : lines())
      if (line["name"] != platform::social::DesktopSocialSdk::ACTIVATE_APP_EVENT) out.push_back(std::move(line));
    return out;
  }
  std::size_t activations() const {
    std::size_t n = 0;
    for (const auto& line : lines()) n += line["name"] == platform::social::DesktopSocialSdk::ACTIVATE_APP_EVENT;
    return n;
  }
  std::vector<nlohmann::ordered_json> lines() const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(analyticsPath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  std::vector<std::string> deliveredNames() const {
    std::vector<std::string> out;
    for (const auto& e : delivered()) out.push_back(e["name"].get<std::string>());
    return out;
  }

  std::shared_ptr<platform::consent::ConsentPlugin> plugin;
  platform::firebase::DesktopBackend* backend = nullptr;
};

}  // namespace services_testing
