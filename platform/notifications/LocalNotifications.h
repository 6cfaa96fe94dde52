#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "platform/notifications/Notification.h"

namespace platform::notifications {

// The device's local notification package: channels, notifications scheduled by id with a
// fire time, their status, cancellation, and an event for each notification received while
// the app runs. Main thread only.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // Schedules `notification` under `id` on `channel`, replacing what that id had.
  virtual void SendNotificationWithExplicitID(const Notification& notification, std::string_view channel, int id) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void CancelNotification(int id) = 0;
  virtual void CancelAllScheduledNotifications() = 0;
  virtual void CancelAllDisplayedNotifications() = 0;

  // Raised on the main thread when a notification is delivered while the app runs.
  engine::Event<const NotificationRecord&>& OnNotificationReceived() { return onNotificationReceived_; }

  // The package of this run: the installed one, else the desktop one made on first use.
  static LocalNotifications& current();
  // Replaces the package (tests, other platforms); before the scene uses it.
  static void install(std::unique_ptr<LocalNotifications> notifications);
  static void reset();

 protected:
  engine::Event<const NotificationRecord&> onNotificationReceived_;
};

}  // namespace platform::notifications
