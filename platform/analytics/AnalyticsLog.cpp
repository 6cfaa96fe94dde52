/*
 * Turns an event into one line of JSON and appends it to the log, looking up the path and opening
 * the file afresh for every event, so a changed setting takes effect at the next append.
 */
#include "platform/analytics/AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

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
  // Null parameters are written as {}, so a reader finds an object when an event has none.
  line["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
  line["time"] = engine::DateTime::UtcNow().ToIsoString();
  // Indent -1 keeps the object on one line, and dump escapes line breaks inside strings. The
  // replace handler substitutes invalid UTF-8, where the default handler would throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // One writer at a time inside the process; O_APPEND keeps lines whole against other processes.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto file = path();
  // A folder that cannot be created is not reported here; the open below then fails and logs the
  // reason.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::Log::error("Analytics log: cannot open " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  const ssize_t written = ::write(fd, text.data(), text.size());
  // A short count is treated as a failure just like -1, with no retry.
  const bool ok = written == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) engine::Log::error("Analytics log: cannot write to " + file.string());
  return ok;
}

}  // namespace platform::analytics
