#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/Notification.h"

namespace platform::notifications {

// The package's whole state as one JSON file: channels and notifications, fire times in
// ISO 8601 UTC ("2027-03-02T12:30:00.0000000Z").
struct NotificationState {
  std::vector<NotificationChannel> channels;
  std::vector<NotificationRecord> notifications;
};

std::string WriteNotificationState(const NotificationState& state);
// Null when the text is not such a file; `error` says why.
std::optional<NotificationState> ReadNotificationState(const std::string& text, std::string& error);

}  // namespace platform::notifications
