/*
 * Turns the notification state into JSON text and back; the keys used by the writer and the reader
 * must stay the same. Reading is all or nothing for what a schedule depends on: a missing channel
 * id, or a notification without a readable id or fire time, refuses the whole text with a reason
 * in error. A bad vibration pattern costs only the pattern. The state is built in a local and
 * handed out only when complete.
 */
#include "platform/notifications/NotificationFile.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonNumbers.h"

namespace platform::notifications {
namespace {

using nlohmann::json;

// Used only in messages; the path of the real file is the caller's.
constexpr std::string_view kFileName = "notifications.json";

// Compares with the names ToString() gives, so the writer and the reader cannot drift apart. Any
// other text gives Unknown.
NotificationStatus statusFromName(const std::string& name) {
  for (auto status : {NotificationStatus::Scheduled, NotificationStatus::Delivered, NotificationStatus::Cancelled})
    if (ToString(status) == name) return status;
  return NotificationStatus::Unknown;
}

// A pattern with a step that is no 64-bit count of milliseconds is dropped whole.
std::vector<long long> readPattern(const json& channel, const std::string& where) {
  const auto it = channel.find("vibrationPattern");
  // A channel without the key simply has no pattern, and nothing is logged.
  if (it == channel.end()) return {};
  std::vector<long long> pattern;
  if (!it->is_array()) {
    engine::Log::warning(
        engine::DescribeJsonProblem(engine::JsonValueProblem::WrongType, "vibrationPattern", where, *it) + ": ignored");
    return {};
  }
  for (const auto& step : *it) {
    std::int64_t value = 0;
    if (const auto problem = engine::ReadJsonValue(step, value); problem != engine::JsonValueProblem::None) {
      engine::Log::warning(engine::DescribeJsonProblem(problem, "vibrationPattern", where, step) + ": ignored");
      // Steps already read are dropped too, as a shortened pattern would be a different one: [0,
      // 250, "x"] gives an empty pattern, not 0 and 250.
      return {};
    }
    pattern.push_back(value);
  }
  return pattern;
}

}  // namespace

std::string WriteNotificationState(const NotificationState& state) {
  // The JSON library takes a braced list as an object when each element is a pair starting with a
  // string, which is what makes every channel and notification below an object.
  json channels = json::array();
  for (const auto& c : state.channels)
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", c.importance},
                        {"canShowBadge", c.canShowBadge},
                        {"canBypassDnd", c.canBypassDnd},
                        {"enableLights", c.enableLights},
                        {"enableVibration", c.enableVibration},
                        {"vibrationPattern", c.vibrationPattern},
                        {"lockScreenVisibility", c.lockScreenVisibility}});
  json notifications = json::array();
  for (const auto& r : state.notifications)
    notifications.push_back({{"id", r.id},
                             {"channel", r.channel},
                             {"title", r.notification.title},
                             {"text", r.notification.text},
                             {"smallIcon", r.notification.smallIcon},
                             {"largeIcon", r.notification.largeIcon},
                             {"fireTime", r.notification.fireTime.ToIsoString()},
                             {"status", std::string(ToString(r.status))}});
  // The strings must be valid UTF-8, as dump() throws on anything else.
  return json{{"channels", channels}, {"notifications", notifications}}.dump(2) + "\n";
}

std::optional<NotificationState> ReadNotificationState(const std::string& text, std::string& error) {
  // The false argument turns parse exceptions off; broken text comes back as a discarded value
  // instead.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  NotificationState state;
  try {
    for (const auto& c : root.value("channels", json::array())) {
      NotificationChannel channel;
      // at() throws when the key is missing, and the handler below turns that into a refusal.
      // value() fills in a default for a missing key but still throws on a wrong type.
      channel.id = c.at("id").get<std::string>();
      channel.name = c.value("name", "");
      channel.description = c.value("description", "");
      const std::string where = "channel '" + channel.id + "' of " + std::string(kFileName);
      engine::ReadJsonField(c, "importance", channel.importance, where);
      engine::ReadJsonField(c, "canShowBadge", channel.canShowBadge, where);
      engine::ReadJsonField(c, "canBypassDnd", channel.canBypassDnd, where);
      engine::ReadJsonField(c, "enableLights", channel.enableLights, where);
      engine::ReadJsonField(c, "enableVibration", channel.enableVibration, where);
      channel.vibrationPattern = readPattern(c, where);
      engine::ReadJsonField(c, "lockScreenVisibility", channel.lockScreenVisibility, where);
      state.channels.push_back(std::move(channel));
    }
    for (const auto& n : root.value("notifications", json::array())) {
      NotificationRecord record;
      const auto& id = n.at("id");
      // The id is what callers use to replace, check and cancel a notification, so a record
      // without a readable one is not guessed at.
      if (const auto problem = engine::ReadJsonValue(id, record.id); problem != engine::JsonValueProblem::None) {
        error = engine::DescribeJsonProblem(problem, "id", "a notification", id);
        return std::nullopt;
      }
      record.channel = n.value("channel", "");
      record.notification.title = n.value("title", "");
      record.notification.text = n.value("text", "");
      record.notification.smallIcon = n.value("smallIcon", "");
      record.notification.largeIcon = n.value("largeIcon", "");
      if (!engine::DateTime::TryParseIso(n.at("fireTime").get<std::string>(), record.notification.fireTime)) {
        error = "notification " + std::to_string(record.id) + " has no valid fire time";
        return std::nullopt;
      }
      // A record with an unrecognised status is kept as Unknown; only Scheduled ones are ever
      // delivered, so it stays silent until its id is sent again.
      record.status = statusFromName(n.value("status", ""));
      state.notifications.push_back(std::move(record));
    }
  } catch (const json::exception& e) {
    // Covers missing keys and wrong types in both loops; the caller logs the reason and moves the
    // file aside.
    error = e.what();
    return std::nullopt;
  }
  return state;
}

}  // namespace platform::notifications
