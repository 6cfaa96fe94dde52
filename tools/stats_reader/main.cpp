// Prints the lifetime statistics stored in a data folder, read back through the data store,
// so that a run's printed figures can be checked against what it saved.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/core/PlayerStats.h"

int main(int argc, char** argv) {
  CLI::App app{"Prints the statistics stored in a Velquiz data folder"};
  std::string dataDir, deviceId;
  app.add_option("--data-dir", dataDir, "The data folder the game ran with")->required();
  app.add_option("--device-id", deviceId, "The device identifier the game ran with (keys the data files)");
  CLI11_PARSE(app, argc, argv);

  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::setPersistentDataPath(dataDir);
  if (!deviceId.empty()) engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
  Velquiz::PlayerStats stats;
  std::printf("answers %d, correct %d, wrong %d, games %d, won %d, earned %d\n", stats.answersTotal(),
              stats.answersCorrect(), stats.answersIncorrect(), stats.gamesTotal(), stats.gamesWin(),
              stats.earnedCredits());
  return 0;
}
