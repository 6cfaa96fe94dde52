// Prints the lifetime statistics stored in a data folder, read back through the data store,
// so that a run's printed figures can be checked against what it saved; or, with
// --question-history, when each question was last shown ("UNIX-SECONDS QID" lines, oldest
// first), which tools/repeat-check counts repeats from.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/cli/CommandLineRules.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/time/DateTime.h"
#include "game/core/PlayerStats.h"
#include "game/core/QuestionTimeController.h"
#include "game/foundation/DataManager.h"

namespace {

void PrintQuestionHistory() {
  std::vector<std::pair<std::int64_t, std::string>> shown;
  for (const auto& [qid, binary] : Velquiz::QuestionTimeController::data())
    shown.emplace_back(static_cast<std::int64_t>(engine::DateTime::FromBinary(binary).ToUnixSeconds()), qid);
  std::sort(shown.begin(), shown.end());
  for (const auto& [seconds, qid] : shown) std::printf("%lld %s\n", static_cast<long long>(seconds), qid.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Prints the statistics stored in a Velquiz data folder", "stats_reader"};
  std::string dataDir, deviceId;
  bool history = false;
  app.add_option("--data-dir", dataDir, "The data folder the game ran with")->required()->check(CLI::ExistingDirectory);
  app.add_option("--device-id", deviceId, "The device identifier the game ran with (keys the data files)");
  app.add_flag("--question-history", history, "Print when each question was last shown instead");
  app.set_version_flag("--version", "stats_reader " VELQUIZ_VERSION);
  if (auto exit = velquiz_cli::Parse(app, argc, argv)) return *exit;

  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::setPersistentDataPath(dataDir);
  if (!deviceId.empty()) engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
  // The data store makes its folder on the first read; a folder where nothing was ever saved
  // holds nothing, and reading it must leave it as it was.
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(dataDir) / (Velquiz::DataManager::prefix() + "_data"), ec)) {
    if (!history) std::printf("answers 0, correct 0, wrong 0, games 0, won 0, earned 0\n");
    return 0;
  }
  if (history) {
    PrintQuestionHistory();
    return 0;
  }
  Velquiz::PlayerStats stats;
  std::printf("answers %d, correct %d, wrong %d, games %d, won %d, earned %d\n", stats.answersTotal(),
              stats.answersCorrect(), stats.answersIncorrect(), stats.gamesTotal(), stats.gamesWin(),
              stats.earnedCredits());
  return 0;
}
