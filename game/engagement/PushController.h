#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Event.h"
#include "game/engagement/NotificationData.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// Brings players back with local notifications: nothing pending while the app is in front;
// each time it loses focus, a series of SCHEDULLE_COUNT notifications, the first a few hours
// later and the rest at a long interval, each moved out of the night window.
class PushController final : public SingletonMono<PushController> {
 public:
  static constexpr std::string_view CHANNEL_ID = "NimbPushNotificationsController";
  static constexpr int SCHEDULLE_COUNT = 20;
  // Ids examined when looking for a delivered notification of the last series.
  static constexpr int EXAMINED_IDS = 40;

  // Made when the controller starts.
  std::optional<NotificationData> notifications;

  void Schedulle();
  void CleanUp();

  // Hours that move a time at `hour` to the end of the night window [nightFrom, nightTo),
  // which may cross midnight; 0 outside the night (and for an empty window, from == to).
  static int NightShiftHours(int hour, int nightFrom, int nightTo);

 protected:
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  int NotificationId(int n) const { return notifications->id * 1000 + n; }

  engine::SubscriptionToken receivedToken_ = 0;
  bool subscribed_ = false;
};

}  // namespace Velquiz
