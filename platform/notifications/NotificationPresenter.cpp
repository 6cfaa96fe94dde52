/*
 * Chooses how due notifications are shown and implements the presenter that writes them to the
 * engine log.
 */
#include "platform/notifications/NotificationPresenter.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"
#include "platform/notifications/FreedesktopNotifier.h"

namespace platform::notifications {
namespace {

// Starts false, so a process that never opts in gets the log presenter.
std::atomic<bool> desktopAllowed{false};

}  // namespace

void LogPresenter::Present(const NotificationRecord& record) {
  engine::Log::log("Notification " + std::to_string(record.id) + ": " + record.notification.title + ": " +
                   record.notification.text);
}

std::unique_ptr<NotificationPresenter> MakeDefaultPresenter() {
  if (desktopAllowed) {
    // A null notifier falls through to the log, so the caller always gets a presenter.
    if (auto notifier = FreedesktopNotifier::open()) return notifier;
  }
  return std::make_unique<LogPresenter>();
}

void setDesktopNotificationsAllowed(bool allowed) { desktopAllowed = allowed; }

}  // namespace platform::notifications
