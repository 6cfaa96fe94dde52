#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace platform::social {

// The analytics log of the data folder: one JSON object per line,
// {"sink":..., "name":..., "parameters":{...}, "time":"<ISO 8601 UTC>"}, shared with the
// other analytics sinks so that one file tells the whole story of a run.
class AppEventsLog {
 public:
  static constexpr std::string_view FILE_NAME = "analytics.jsonl";

  static std::filesystem::path path();
  // Appends one event line; a failure is logged and the event dropped.
  static void Append(std::string_view sink, std::string_view name,
                     const std::map<std::string, std::string>& parameters);
};

}  // namespace platform::social
