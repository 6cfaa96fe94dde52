/*
 * Passes the world's update and late update on to the current package if it is the desktop one;
 * any other package is left alone.
 */
#include "platform/notifications/LocalNotificationsHost.h"

#include "engine/time/Time.h"
#include "platform/notifications/DesktopLocalNotifications.h"

namespace platform::notifications {

void LocalNotificationsHost::Update() {
  if (auto* desktop = dynamic_cast<DesktopLocalNotifications*>(&LocalNotifications::current())) desktop->Poll(focused_);
}

bool LocalNotificationsHost::frameEnded() const { return lateUpdatedFrame_ == engine::Time::frameCount(); }

void LocalNotificationsHost::LateUpdate() {
  // Set before the flush, so that from here on save() no longer defers this frame's changes.
  lateUpdatedFrame_ = engine::Time::frameCount();
  if (auto* desktop = dynamic_cast<DesktopLocalNotifications*>(&LocalNotifications::current())) desktop->flush();
}

}  // namespace platform::notifications
