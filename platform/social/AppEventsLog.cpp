#include "platform/social/AppEventsLog.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/time/WallClock.h"

namespace platform::social {

std::filesystem::path AppEventsLog::path() { return engine::DeviceInfo::persistentDataPath() / FILE_NAME; }

void AppEventsLog::Append(std::string_view sink, std::string_view name,
                          const std::map<std::string, std::string>& parameters) {
  const nlohmann::json line{
      {"sink", sink}, {"name", name}, {"parameters", parameters}, {"time", engine::WallClock::UtcNow().ToIsoString()}};
  const auto file = path();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << line.dump() << '\n';
  out.flush();
  if (!out) engine::Log::warning("Analytics log " + file.string() + " could not be written; event dropped");
}

}  // namespace platform::social
