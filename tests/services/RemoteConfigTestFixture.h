#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"
#include "platform/firebase/Backend.h"
#include "platform/firebase/DesktopBackend.h"
#include "support/HeadlessWorld.h"

namespace remote_config_test {

inline std::string fixture(const std::string& name) {
  return std::string(VELQUIZ_SOURCE_ASSETS "/../tests/fixtures/remote_config/") + name;
}

// A headless world with a desktop backend installed. Time is stepped one frame at a time,
// and after every frame the test waits (bounded) until the SDK's thread has nothing left
// to do, so the work a frame hands to the SDK is always done before the next frame.
class RemoteConfigWorld : public testing_support::HeadlessWorldTest {
 protected:
  RemoteConfigWorld() {
    engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, "Available");
    useSource(fixture("remote_values.json"));
    installBackend();
  }
  ~RemoteConfigWorld() override { engine::Settings::reset(); }

  void useSource(const std::string& source) {
    engine::Settings::set(platform::firebase::DesktopRemoteConfig::SOURCE_SETTING, source);
  }
  void setDependencyStatus(const std::string& name) {
    engine::Settings::set(platform::firebase::DesktopBackend::DEPENDENCY_SETTING, name);
  }

  platform::firebase::DesktopBackend& backend() { return *backend_; }

  void settledFrames(int count) {
    for (int i = 0; i < count; ++i) {
      frames(1);
      ASSERT_TRUE(backend_->waitIdle()) << "the SDK thread did not finish its work";
    }
  }
  void settledAdvance(double seconds) {
    settledFrames(static_cast<int>(std::lround(seconds / world().fixedFrameDelta())));
  }

  // A new run of the app on the same data: the old backend goes with the old world.
  void restartRun() {
    restartWorld();
    installBackend();
  }

  // The scene objects of the service: the initializer and the controller with `fields`.
  void loadScene(const nlohmann::json& controllerFields, const nlohmann::json& extraObjects = nlohmann::json::array()) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "FirebaseInitializer"}, {"components", {{{"type", "FirebaseInitializer"}}}}});
    objects.push_back({{"name", "FirebaseRemoteConfigController"},
                       {"components", {{{"type", "FirebaseRemoteConfigController"}, {"fields", controllerFields}}}}});
    for (const auto& extra : extraObjects) objects.push_back(extra);
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects", objects}}, "RemoteConfigTest"));
  }

 private:
  void installBackend() {
    auto backend = std::make_unique<platform::firebase::DesktopBackend>();
    backend_ = backend.get();
    platform::firebase::Backend::install(std::move(backend));
  }

  platform::firebase::DesktopBackend* backend_ = nullptr;
};

}  // namespace remote_config_test
