#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/time/DateTime.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/AdsTrace.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopBackend.h"
#include "platform/firebase/DesktopRemoteConfig.h"
#include "support/HeadlessWorld.h"

namespace ads_test {

inline constexpr const char* kBannerId = "banner-1";
inline constexpr const char* kInterId = "inter-1";
inline constexpr const char* kRewardedId = "rew-1";

// Quick, always-filling SDK knobs with the headless viewer on; tests change what they need.
inline platform::ads::AdSdkSettings quickSdk() {
  platform::ads::AdSdkSettings s;
  s.initDelay = 0.5f;
  s.fillRate = 1.0;
  s.latencyMin = 0.2f;
  s.latencyMax = 0.2f;
  s.interstitialDuration = 2.0f;
  s.rewardedDuration = 3.0f;
  s.bannerRefresh = 10.0f;
  s.viewerEnabled = true;
  s.interstitialViewer.closeAfter = 0.5f;
  s.rewardedViewer.closeAfter = 0.5f;
  return s;
}

// One unit of each kind with the given identifiers; the interstitial may show at once.
inline nlohmann::json unitSettings(const std::string& banner = kBannerId, const std::string& inter = kInterId,
                                   const std::string& rewarded = kRewardedId, float delayFirst = 0.0f,
                                   float delayBetween = 0.0f) {
  return {
      {"_bannerUnits", {{"_adUnit", {{"identifier", banner}}}, {"_adUnitsCustom", nlohmann::json::array()}}},
      {"_interstitialUnits",
       {{"_adUnit",
         {{"identifier", inter},
          {"intervals", {{"intervals", {{"delayBetweenAds", delayBetween}, {"delayFirst", delayFirst}}}}}}},
        {"_adUnitsCustom", nlohmann::json::array()}}},
      {"_rewardedVideoUnits", {{"_adUnit", {{"identifier", rewarded}}}, {"_adUnitsCustom", nlohmann::json::array()}}}};
}

// A headless world with the simulated ad SDK, a wall clock that follows the simulated one,
// and the ad-flow trace collected in memory.
class AdsWorld : public testing_support::HeadlessWorldTest {
 protected:
  AdsWorld() {
    clockJump_ = 0.0;
    engine::DateTime::setNowSource(+[] {
      const auto base = engine::DateTime::FromYmdHms(2027, 1, 5, 12, 0, 0).AddSeconds(clockJump_);
      auto* world = engine::World::currentOrNull();
      return world ? base.AddSeconds(world->time().unscaledTime) : base;
    });
    AdNetworks::AdsTrace::setWriter([this](const std::string& line) {
      std::lock_guard lock(traceMutex_);
      trace_.push_back(nlohmann::json::parse(line));
    });
  }
  ~AdsWorld() override {
    AdNetworks::AdsTrace::setWriter(nullptr);
    engine::DateTime::setNowSource(nullptr);
    engine::Settings::reset();
  }

  // Remote configuration with these values: the scene gets its two objects (see
  // remoteObjects) and the desktop backend fetches them from a file of the data folder.
  void useRemote(const nlohmann::json& values) {
    const auto source = dataFolder.path() / "remote.json";
    std::ofstream(source) << values.dump();
    engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "Available");
    engine::Settings::set(platform::firebase::DesktopRemoteConfig::SOURCE_SETTING, source.string());
    platform::firebase::Backend::install(std::make_unique<platform::firebase::DesktopBackend>());
  }
  static nlohmann::json remoteObjects() {
    return nlohmann::json::array(
        {{{"name", "FirebaseInitializer"}, {"components", {{{"type", "FirebaseInitializer"}}}}},
         {{"name", "FirebaseRemoteConfigController"}, {"components", {{{"type", "FirebaseRemoteConfigController"}}}}}});
  }
  // Runs until the remote values are in.
  void waitRemoteUpdated() {
    auto remote = world().FindObjectOfType<Velquiz::FirebaseRemoteConfigController>();
    ASSERT_TRUE(remote);
    // The fetch runs on the SDK's thread: each frame waits for what that thread was given.
    auto* backend = dynamic_cast<platform::firebase::DesktopBackend*>(&platform::firebase::Backend::current());
    for (int i = 0; i < 600 && !remote->isUpdated(); ++i) {
      frames(1);
      if (backend) {
        ASSERT_TRUE(backend->waitIdle()) << "the SDK thread did not finish its work";
      }
    }
    ASSERT_TRUE(remote->isUpdated());
    frames(2);
  }

  // The wall clock (it starts at 2027-01-05 12:00 UTC) leaps ahead, as a phone left overnight.
  static void jumpClock(double seconds) { clockJump_ += seconds; }

  platform::ads::SimulatedAdSdk& installSdk(platform::ads::AdSdkSettings settings = quickSdk()) {
    auto sdk = std::make_unique<platform::ads::SimulatedAdSdk>(std::move(settings));
    sdk_ = sdk.get();
    platform::ads::AdMediationSdk::install(std::move(sdk));
    return *sdk_;
  }
  platform::ads::SimulatedAdSdk& sdk() { return *sdk_; }

  // The manager on a scene object of its own, with these editor values.
  // Other scene objects come after it.
  AdNetworks::AdNetworksManager& loadManager(nlohmann::json fields = nlohmann::json::object(),
                                             nlohmann::json settings = unitSettings(),
                                             const nlohmann::json& extraObjects = nlohmann::json::array()) {
    if (!sdk_) installSdk();
    if (!fields.contains("settingsDefault")) fields["settingsDefault"] = std::move(settings);
    if (!fields.contains("isShowBannerOverlay")) fields["isShowBannerOverlay"] = false;
    nlohmann::json scene = {
        {"objects",
         {{{"name", "AdNetworksManager"}, {"components", {{{"type", "AdNetworksManager"}, {"fields", fields}}}}}}}};
    for (const auto& extra : extraObjects) scene["objects"].push_back(extra);
    EXPECT_TRUE(world().LoadSceneFromJson(scene, "AdsTest"));
    auto* manager = AdNetworks::AdNetworksManager::instance();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  AdNetworks::AdNetworksManager& manager() { return *AdNetworks::AdNetworksManager::instance(); }

  // Loads the manager and runs until its units are initialized.
  AdNetworks::AdNetworksManager& initializedManager(nlohmann::json fields = nlohmann::json::object(),
                                                    nlohmann::json settings = unitSettings(),
                                                    const nlohmann::json& extraObjects = nlohmann::json::array()) {
    auto& m = loadManager(std::move(fields), std::move(settings), extraObjects);
    for (int i = 0; i < 600 && !m.IsInitialized(); ++i) frames(1);
    EXPECT_TRUE(m.IsInitialized());
    frames(2);
    return m;
  }

  std::vector<nlohmann::json> trace() {
    std::lock_guard lock(traceMutex_);
    return trace_;
  }
  void clearTrace() {
    std::lock_guard lock(traceMutex_);
    trace_.clear();
  }
  // Trace lines with this op (and this kind, when given).
  std::vector<nlohmann::json> traced(const std::string& op, const std::string& kind = {}) {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace())
      if (line.value("op", "") == op && (kind.empty() || line.value("kind", "") == kind)) out.push_back(line);
    return out;
  }
  std::size_t logged(const std::string& message) {
    const auto lines = log.messages();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), message));
  }

 private:
  static inline double clockJump_ = 0.0;
  platform::ads::SimulatedAdSdk* sdk_ = nullptr;
  std::mutex traceMutex_;
  std::vector<nlohmann::json> trace_;
};

}  // namespace ads_test
