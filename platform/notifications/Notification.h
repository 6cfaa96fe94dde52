#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/time/DateTime.h"

namespace platform::notifications {

// What the package knows of a notification id. Unknown: never sent, or forgotten.
// Cancelled: cancelled before it fired, or removed from display after it was delivered.
enum class NotificationStatus { Unknown = 0, Scheduled = 1, Delivered = 2, Cancelled = 3 };
std::string_view ToString(NotificationStatus status);

// A channel notifications are posted on, with its user-visible settings.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // the package's default importance
  bool canShowBadge = false;
  bool canBypassDnd = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<long long> vibrationPattern{};  // initialised, so designated initialisers may leave it out
  int lockScreenVisibility = 0;
};

// One notification to show at its fire time; every setting not listed here is left at zero.
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  engine::DateTime fireTime;  // UTC
};

// A notification the package knows, as it is kept in its file.
struct NotificationRecord {
  int id = 0;
  std::string channel;
  Notification notification;
  NotificationStatus status = NotificationStatus::Unknown;
};

}  // namespace platform::notifications
