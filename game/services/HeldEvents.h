#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/firebase/Analytics.h"
#include "platform/social/SocialSdk.h"

namespace Velquiz {

// Where an analytics sink keeps the events it holds back beyond those it keeps in memory: one
// JSON line per event, appended in order to a file of the data folder that only the user may
// read, and read back in order from where the last read stopped. The file is removed once its
// last line has been read. Held events belong to the process that made them, so the sink
// discards a file that a previous run left behind.
class HeldEventFile {
 public:
  // "analytics-held-" + the sink's name (characters outside [A-Za-z0-9_-] as "_") + ".jsonl".
  static std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view sinkName);

  explicit HeldEventFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }
  // No line waits to be read.
  bool empty() const { return read_ >= written_; }
  // False, with a warning, when the line could not be written whole; nothing is then kept.
  bool append(const nlohmann::json& event);
  // Up to `count` lines, oldest first. A line that is not JSON is skipped with a warning.
  std::vector<nlohmann::json> take(std::size_t count);
  // Removes the file and forgets what it held.
  void discard();

 private:
  std::filesystem::path path_;
  std::uint64_t read_ = 0;     // bytes already read back
  std::uint64_t written_ = 0;  // bytes appended by this run
};

// How each sink's events are written to the file and read back. A read answers false when the
// line does not have the shape of that sink's events.
nlohmann::json HeldParameters(const std::string& parameters);
nlohmann::json HeldParameters(const std::vector<platform::firebase::Parameter>& parameters);
nlohmann::json HeldParameters(const platform::social::AppEventParameters& parameters);
bool ReadHeldParameters(const nlohmann::json& line, std::string& parameters);
bool ReadHeldParameters(const nlohmann::json& line, std::vector<platform::firebase::Parameter>& parameters);
bool ReadHeldParameters(const nlohmann::json& line, platform::social::AppEventParameters& parameters);

}  // namespace Velquiz
