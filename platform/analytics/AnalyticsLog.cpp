#include "platform/analytics/AnalyticsLog.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include "engine/core/AppendFile.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/settings/Settings.h"
#include "engine/time/DateTime.h"

namespace platform::analytics {

std::filesystem::path AnalyticsLog::path() {
  const auto configured = engine::Settings::getString(PATH_SETTING);
  if (!configured.empty()) return configured;
  return engine::DeviceInfo::persistentDataPath() / FILE_NAME;
}

bool AnalyticsLog::append(std::string_view sink, std::string_view name, const nlohmann::ordered_json& parameters) {
  nlohmann::ordered_json line;
  line["sink"] = sink;
  line["name"] = name;
  line["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
  line["time"] = engine::DateTime::UtcNow().ToIsoString();
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // One writer at a time inside the process; O_APPEND keeps lines whole against other processes.
  static std::mutex mutex;
  static std::filesystem::path refused;  // warned about once, until another path is set
  std::lock_guard lock(mutex);
  // No folder is made for the file: the data folder exists, and a path given by the user names
  // a place that must already be there.
  const auto file = path();
  std::string error;
  const int fd = engine::OpenRegularForAppend(file, error, 0600);
  if (fd < 0) {
    if (file != refused) engine::Log::warning("Analytics log: cannot open " + file.string() + ": " + error);
    refused = file;
    return false;
  }
  refused.clear();
  const ssize_t written = ::write(fd, text.data(), text.size());
  const bool ok = written == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) engine::Log::error("Analytics log: cannot write to " + file.string());
  return ok;
}

}  // namespace platform::analytics
