/*
 * Converts the notification package's state to JSON text and back. Writing puts out every field,
 * while reading fills in defaults for most absent ones and insists on a channel's id and a
 * notification's id and fire time. Reading is all or nothing: one bad entry rejects the whole
 * text, so a caller never gets a half-filled state.
 */
#include "platform/notifications/NotificationFile.h"

#include <nlohmann/json.hpp>

namespace platform::notifications {
namespace {

using nlohmann::json;

// Inverts ToString by trying the statuses in turn, so the two directions share one set of names.
NotificationStatus statusFromName(const std::string& name) {
  for (auto status : {NotificationStatus::Scheduled, NotificationStatus::Delivered, NotificationStatus::Cancelled})
    if (ToString(status) == name) return status;
  // Reached for "unknown", an empty name and a name not recognised.
  return NotificationStatus::Unknown;
}

}  // namespace

std::string WriteNotificationState(const NotificationState& state) {
  // Starting from an explicit array writes [] when there are no channels; a default json value
  // would be written as null.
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
  // This json type keeps object keys sorted, so equal states give identical text whatever order
  // the fields are listed in above.
  return json{{"channels", channels}, {"notifications", notifications}}.dump(2) + "\n";
}

std::optional<NotificationState> ReadNotificationState(const std::string& text, std::string& error) {
  // With exceptions switched off, malformed text comes back as a discarded value. The check below
  // then handles it together with valid JSON of another kind, such as an array.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  NotificationState state;
  // A missing key makes at() throw, and a present key of an unfitting type makes value() throw
  // too: no "importance" reads as 3, but "importance": "high" ends in the catch and rejects the
  // text.
  try {
    for (const auto& c : root.value("channels", json::array())) {
      NotificationChannel channel;
      channel.id = c.at("id").get<std::string>();
      channel.name = c.value("name", "");
      channel.description = c.value("description", "");
      channel.importance = c.value("importance", 3);
      channel.canShowBadge = c.value("canShowBadge", false);
      channel.canBypassDnd = c.value("canBypassDnd", false);
      channel.enableLights = c.value("enableLights", false);
      channel.enableVibration = c.value("enableVibration", false);
      channel.vibrationPattern = c.value("vibrationPattern", std::vector<long long>{});
      channel.lockScreenVisibility = c.value("lockScreenVisibility", 0);
      state.channels.push_back(std::move(channel));
    }
    for (const auto& n : root.value("notifications", json::array())) {
      NotificationRecord record;
      record.id = n.at("id").get<int>();
      record.channel = n.value("channel", "");
      record.notification.title = n.value("title", "");
      record.notification.text = n.value("text", "");
      record.notification.smallIcon = n.value("smallIcon", "");
      record.notification.largeIcon = n.value("largeIcon", "");
      // This failure does not throw, so it needs its own message, such as "notification 7 has no
      // valid fire time".
      if (!engine::DateTime::TryParseIso(n.at("fireTime").get<std::string>(), record.notification.fireTime)) {
        error = "notification " + std::to_string(record.id) + " has no valid fire time";
        return std::nullopt;
      }
      // Unlike a bad fire time, a missing or unfamiliar status keeps the record, as Unknown.
      record.status = statusFromName(n.value("status", ""));
      state.notifications.push_back(std::move(record));
    }
  } catch (const json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  return state;
}

}  // namespace platform::notifications
