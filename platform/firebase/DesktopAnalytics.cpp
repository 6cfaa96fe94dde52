/*
 * Turns an event into a JSON object and appends it to the analytics log.
 */
#include "platform/firebase/DesktopAnalytics.h"

#include "platform/analytics/AnalyticsLog.h"

namespace platform::firebase {

void DesktopAnalytics::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  // Each value keeps its own type; a repeated name overwrites the earlier value.
  for (const auto& p : parameters) std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
  analytics::AnalyticsLog::append(SINK, name, values);
}

}  // namespace platform::firebase
