// Prints the question history stored in a data folder (when each question was last shown),
// one "UNIX-SECONDS QID" line per question, oldest first, read back through the data store.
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
#include "game/core/QuestionTimeController.h"

int main(int argc, char** argv) {
  CLI::App app{"Prints the question history stored in a Velquiz data folder"};
  std::string dataDir, deviceId;
  app.add_option("--data-dir", dataDir, "The data folder the game ran with")->required();
  app.add_option("--device-id", deviceId, "The device identifier the game ran with (keys the data files)");
  CLI11_PARSE(app, argc, argv);

  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::setPersistentDataPath(dataDir);
  if (!deviceId.empty()) engine::DeviceInfo::setDeviceUniqueIdentifier(deviceId);
  std::vector<std::pair<std::int64_t, std::string>> shown;
  for (const auto& [qid, binary] : Velquiz::QuestionTimeController::data())
    shown.emplace_back(static_cast<std::int64_t>(engine::DateTime::FromBinary(binary).ToUnixSeconds()), qid);
  std::sort(shown.begin(), shown.end());
  for (const auto& [seconds, qid] : shown) std::printf("%lld %s\n", static_cast<long long>(seconds), qid.c_str());
  return 0;
}
