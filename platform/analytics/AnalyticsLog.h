#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::analytics {

// Where the desktop stand-ins of the analytics SDKs deliver their events: one JSON line per
// event, {"sink", "name", "parameters", "time"}, appended to "analytics.jsonl" in the data
// folder, or to the file named by the setting "analyticsLog" (--analytics-log). Safe from
// any thread; each line is written whole with one append.
class AnalyticsLog {
 public:
  static constexpr std::string_view FILE_NAME = "analytics.jsonl";
  static constexpr std::string_view PATH_SETTING = "analyticsLog";

  static std::filesystem::path path();
  // False when the line could not be written. A file that cannot be opened as a regular file
  // (missing folder, FIFO, device) is warned about once and the event goes without it.
  static bool append(std::string_view sink, std::string_view name, const nlohmann::ordered_json& parameters);
};

}  // namespace platform::analytics
