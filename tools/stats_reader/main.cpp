// Prints the lifetime statistics stored in a data folder, read back through the data store,
// so that a run's printed figures can be checked against what it saved.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "app/cli/CommandLineRules.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/core/PlayerStats.h"
#include "game/foundation/DataManager.h"

int main(int argc, char** argv) {
  CLI::App app{"Prints the statistics stored in a Velquiz data folder", "stats_reader"};
  std::string dataDir, deviceId;
  app.add_option("--data-dir", dataDir, "The data folder the game ran with")->required()->check(CLI::ExistingDirectory);
  app.add_option("--device-id", deviceId, "The device identifier the game ran with (keys the data files)");
  app.set_version_flag("--version", "stats_reader " VELQUIZ_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return velquiz_cli::ExitForParseError(app, e);
  }

  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::setPersistentDataPath(dataDir);
  if (!deviceId.empty()) engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
  // The data store makes its folder on the first read; a folder where nothing was ever saved
  // holds no statistics, and reading it must leave it as it was.
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(dataDir) / (Velquiz::DataManager::prefix() + "_data"), ec)) {
    std::printf("answers 0, correct 0, wrong 0, games 0, won 0, earned 0\n");
    return 0;
  }
  Velquiz::PlayerStats stats;
  std::printf("answers %d, correct %d, wrong %d, games %d, won %d, earned %d\n", stats.answersTotal(),
              stats.answersCorrect(), stats.answersIncorrect(), stats.gamesTotal(), stats.gamesWin(),
              stats.earnedCredits());
  return 0;
}
