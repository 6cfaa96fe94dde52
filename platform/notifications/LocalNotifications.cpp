/*
 * Gives notification statuses their text names and holds the single access point to the
 * notification package. Access, installing and resetting go through one InstalledService slot,
 * whose factory builds the desktop package over a file in the persistent data folder.
 */
#include "platform/notifications/LocalNotifications.h"

#include "engine/device/DeviceInfo.h"
#include "platform/common/InstalledService.h"
#include "platform/notifications/DesktopLocalNotifications.h"
#include "platform/notifications/NotificationPresenter.h"

namespace platform::notifications {
using Slot = InstalledService<LocalNotifications>;

// The state file stores these names too, so renaming one makes records saved earlier read back as
// Unknown.
std::string_view ToString(NotificationStatus status) {
  switch (status) {
    case NotificationStatus::Unknown: return "unknown";
    case NotificationStatus::Scheduled: return "scheduled";
    case NotificationStatus::Delivered: return "delivered";
    case NotificationStatus::Cancelled: return "cancelled";
  }
  return "unknown";
}

LocalNotifications& LocalNotifications::current() {
  return Slot::current([]() -> std::unique_ptr<LocalNotifications> {
    // The presenter is chosen when this factory runs, so a later setDesktopNotificationsAllowed
    // does not change a package already made.
    return std::make_unique<DesktopLocalNotifications>(
        engine::DeviceInfo::persistentDataPath() / DesktopLocalNotifications::FILE_NAME, MakeDefaultPresenter());
  });
}

void LocalNotifications::install(std::unique_ptr<LocalNotifications> notifications) {
  Slot::install(std::move(notifications));
}

void LocalNotifications::reset() { Slot::reset(); }

}  // namespace platform::notifications
