#include "game/engagement/PushController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/WallClock.h"
#include "game/localization/LocalizationController.h"
#include "platform/notifications/LocalNotifications.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(PushController, "PushController")

namespace {

using platform::notifications::LocalNotifications;
using platform::notifications::NotificationStatus;

LocalNotifications& package() { return LocalNotifications::current(); }

int hourOf(engine::DateTime local) {
  return static_cast<int>((local.Ticks() % engine::DateTime::kTicksPerDay) / engine::DateTime::kTicksPerHour);
}

platform::notifications::NotificationChannel channel() {
  platform::notifications::NotificationChannel c;
  c.id = std::string(PushController::CHANNEL_ID);
  c.name = "NimbPushChannel";
  c.description = "Game notifications";
  c.importance = 3;
  c.canShowBadge = true;
  c.canBypassDnd = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.vibrationPattern = {};
  c.lockScreenVisibility = 0;
  return c;
}

}  // namespace

int PushController::NightShiftHours(int hour, int nightFrom, int nightTo) {
  if (nightFrom > nightTo) {
    // The night crosses midnight: late hours move to the next day's end hour.
    if (hour >= nightFrom) return 24 - hour + nightTo;
    if (hour < nightTo) return nightTo - hour;
    return 0;
  }
  // A night within one day; an empty one when both hours are equal.
  if (hour >= nightFrom && hour < nightTo) return nightTo - hour;
  return 0;
}

void PushController::Start() {
  // A notification received while the app runs is not acted on.
  receivedToken_ = package().OnNotificationReceived().subscribe([](const auto&) {});
  subscribed_ = true;
  package().RegisterNotificationChannel(channel());
  notifications.emplace();
  CleanUp();
}

void PushController::OnDestroy() {
  // The package of the run may already be gone when the world is torn down.
  if (subscribed_) package().OnNotificationReceived().unsubscribe(receivedToken_);
  subscribed_ = false;
  SingletonMono<PushController>::OnDestroy();
}

void PushController::OnApplicationFocus(bool hasFocus) {
  if (!notifications) return;
  if (hasFocus) {
    CleanUp();
  } else {
    Schedulle();
  }
}

void PushController::CleanUp() {
  if (!notifications->IsFirstDelivered()) {
    // A delivered id was received. A series fires in id order, so an id that is no longer
    // pending below one that still is has fired too (and was swiped away). Ids past the
    // series are never pending and say nothing.
    bool gone = false;
    bool firstDelivered = false;
    for (int n = 0; n < EXAMINED_IDS && !firstDelivered; ++n) {
      const NotificationStatus status = package().CheckScheduledNotificationStatus(NotificationId(n));
      if (status == NotificationStatus::Scheduled) {
        firstDelivered = gone;
      } else {
        gone = true;
        firstDelivered = status == NotificationStatus::Delivered;
      }
    }
    if (!firstDelivered) {
      const double hours = engine::WallClock::LocalNow().SecondsSince(notifications->TimeSchedulled()) / 3600.0;
      firstDelivered = hours > notifications->TimeToShowFirst();
    }
    if (firstDelivered) notifications->setIsFirstDelivered(true);
  }
  package().CancelAllScheduledNotifications();
  package().CancelAllDisplayedNotifications();
}

void PushController::Schedulle() {
  CleanUp();
  // The default text in the player's language; a remote text still wins.
  if (std::string localized = NimbLocalization::LocalizationController::GetLocalizedString("push_text");
      !localized.empty())
    notifications->textText = localized;
  const NotificationData& data = *notifications;
  const engine::DateTime now = engine::WallClock::LocalNow();
  const int timeToShow = data.TimeToShow();
  const int base = data.IsFirstDelivered() ? timeToShow : data.TimeToShowFirst();
  const int nightFrom = data.NightFrom();
  const int nightTo = data.NightTo();
  const std::string title = data.Title();
  const std::string text = data.Text();
  int offset = 0;
  int s = 0;
  for (int i = 0; i < SCHEDULLE_COUNT; ++i) {
    // Delivered ids are not reused.
    while (package().CheckScheduledNotificationStatus(NotificationId(i + s)) == NotificationStatus::Delivered) ++s;
    const auto at = [&] { return now.AddHours(offset + base + static_cast<double>(i) * timeToShow); };
    offset += NightShiftHours(hourOf(at()), nightFrom, nightTo);
    platform::notifications::Notification notification;
    notification.title = title;
    notification.text = text;
    notification.smallIcon = "push48";
    notification.largeIcon = "push192";
    notification.fireTime = engine::WallClock::ToUtc(at());
    package().SendNotificationWithExplicitID(notification, CHANNEL_ID, NotificationId(i + s));
  }
}

}  // namespace Velquiz
