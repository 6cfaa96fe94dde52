#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/WallClock.h"
#include "game/services/FirebaseRemoteConfigController.h"
#include "services/RemoteConfigTestFixture.h"

namespace engagement_test {

// A headless world with remote configuration and the simulated wall clock. The clock starts
// where the test says and then moves with the world's frames; jumpTo() stands for a long
// absence without stepping every frame of it.
class EngagementWorld : public remote_config_test::RemoteConfigWorld {
 protected:
  EngagementWorld() { startWallClock("2027-03-01T09:00:00Z"); }
  ~EngagementWorld() override { engine::WallClock::stopSimulating(); }

  void startWallClock(const std::string& text) {
    const auto start = engine::WallClock::ParseStart(text);
    ASSERT_TRUE(start) << text;
    offsetMinutes_ = start->utcOffsetMinutes;
    engine::WallClock::simulate(start->utc, offsetMinutes_, world().clock());
  }
  void jumpTo(engine::DateTime utc) { engine::WallClock::simulate(utc, offsetMinutes_, world().clock()); }
  void jumpBy(double hours) { jumpTo(engine::WallClock::UtcNow().AddHours(hours)); }

  // The remote values the next fetch brings.
  void remoteValues(const nlohmann::json& values) {
    const auto file = dataFolder.path() / "remote_values.json";
    std::ofstream(file) << (values.is_null() ? "{}" : values.dump());
    useSource(file.string());
  }

  // The remote configuration objects plus `objects`, run until the fetch is in.
  void loadWith(const std::vector<nlohmann::json>& objects, bool waitForUpdate = true) {
    loadScene(nlohmann::json::object(), nlohmann::json(objects));
    settledFrames(3);
    for (int i = 0; waitForUpdate && i < 120 && !remote().isUpdated(); ++i) settledFrames(1);
    if (!waitForUpdate) return;
    ASSERT_TRUE(remote().isUpdated());
    settledFrames(1);  // the frame that raises the update
  }

  // A new run on the same data, the wall clock going on from where it was.
  void restart() {
    const engine::DateTime now = engine::WallClock::UtcNow();
    engine::WallClock::stopSimulating();
    restartRun();
    jumpTo(now);
  }

  static Velquiz::FirebaseRemoteConfigController& remote() {
    return *Velquiz::FirebaseRemoteConfigController::instance();
  }

  static nlohmann::json object(const std::string& name, const std::string& type,
                               const nlohmann::json& fields = nlohmann::json::object()) {
    return {{"name", name}, {"components", {{{"type", type}, {"fields", fields}}}}};
  }

 private:
  int offsetMinutes_ = 0;
};

}  // namespace engagement_test
