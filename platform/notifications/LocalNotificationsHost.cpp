/*
 * Polls the desktop notification package with the last reported focus; an installed package of
 * another type is left alone.
 */
#include "platform/notifications/LocalNotificationsHost.h"

#include "platform/notifications/DesktopLocalNotifications.h"

namespace platform::notifications {

void LocalNotificationsHost::Update() {
  if (auto* desktop = dynamic_cast<DesktopLocalNotifications*>(&LocalNotifications::current())) desktop->Poll(focused_);
}

}  // namespace platform::notifications
