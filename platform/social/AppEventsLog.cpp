/*
 * Passes app events on to AnalyticsLog, which owns the file and its path, after turning their text
 * parameters into a JSON object.
 */
#include "platform/social/AppEventsLog.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsLog.h"

namespace platform::social {

std::filesystem::path AppEventsLog::path() { return analytics::AnalyticsLog::path(); }

void AppEventsLog::Append(std::string_view sink, std::string_view name,
                          const std::map<std::string, std::string>& parameters) {
  // Made an object explicitly, so an event without parameters carries {} and not null.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) values[key] = value;
  analytics::AnalyticsLog::append(sink, name, values);
}

}  // namespace platform::social
