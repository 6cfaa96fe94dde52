// Prints the lifetime statistics stored in a data folder, read back through the data store,
// so that a run's printed figures can be checked against what it saved; or, with
// --question-history, when each question was last shown ("UNIX-SECONDS QID" lines, oldest
// first), which tools/repeat-check counts repeats from.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/time/DateTime.h"
#include "game/core/PlayerStats.h"
#include "game/core/QuestionTimeController.h"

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
  CLI::App app{"Prints the statistics stored in a Velquiz data folder"};
  std::string dataDir, deviceId;
  bool history = false;
  app.add_option("--data-dir", dataDir, "The data folder the game ran with")->required();
  app.add_option("--device-id", deviceId, "The device identifier the game ran with (keys the data files)");
  app.add_flag("--question-history", history, "Print when each question was last shown instead");
  CLI11_PARSE(app, argc, argv);

  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::setPersistentDataPath(dataDir);
  if (!deviceId.empty()) engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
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
