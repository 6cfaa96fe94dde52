#pragma once

#include <memory>

#include "platform/notifications/Notification.h"

namespace platform::notifications {

// Shows a notification that fell due while the app runs without focus.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual void Present(const NotificationRecord& record) = 0;
};

// Writes the notification to the engine log.
class LogPresenter final : public NotificationPresenter {
 public:
  void Present(const NotificationRecord& record) override;
};

// The desktop's notification service when it may be used and is there, else the log.
std::unique_ptr<NotificationPresenter> MakeDefaultPresenter();
// Whether MakeDefaultPresenter may use the desktop's service (the window: yes; headless
// runs and tests: no, they log).
void setDesktopNotificationsAllowed(bool allowed);

}  // namespace platform::notifications
