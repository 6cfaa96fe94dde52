#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/notifications/NotificationFile.h"
#include "platform/notifications/NotificationPresenter.h"

namespace platform::notifications {

class LocalNotificationsHost;

// The desktop stand-in. Its whole state lives in one JSON file of the data folder, rewritten
// after every change (the changes of one frame together), so a schedule survives a restart. Status follows the engine's
// wall clock: a scheduled notification whose fire time has come is delivered, at the next frame while the game runs
// (shown by the presenter when the game has no focus), or, when the game was closed, on the next start, which reports
// it.
class DesktopLocalNotifications final : public LocalNotifications {
 public:
  static constexpr std::string_view FILE_NAME = "notifications.json";

  DesktopLocalNotifications(std::filesystem::path file, std::unique_ptr<NotificationPresenter> presenter);
  ~DesktopLocalNotifications() override;

  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  void SendNotificationWithExplicitID(const Notification& notification, std::string_view channel, int id) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void CancelNotification(int id) override;
  void CancelAllScheduledNotifications() override;
  void CancelAllDisplayedNotifications() override;

  // Writes what is still waiting, then delivers what has fallen due; the package's host object
  // calls it every frame.
  void Poll(bool appHasFocus);
  // Writes changes still waiting (the host does at the end of every frame, and the package when
  // it goes).
  void flush();
  // What fell due while the game was closed, as found when the file was read.
  const std::vector<NotificationRecord>& deliveredWhileClosed() const { return deliveredWhileClosed_; }
  const NotificationState& state() const { return state_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  // Marks the state changed: written now, or with the frame's other changes when it ends.
  void save();
  void write();
  void ensureHost();
  // Every notification in `status` becomes cancelled.
  void cancelAll(NotificationStatus status);
  NotificationRecord* find(int id);

  std::filesystem::path file_;
  std::unique_ptr<NotificationPresenter> presenter_;
  NotificationState state_;
  std::vector<NotificationRecord> deliveredWhileClosed_;
  engine::Ref<LocalNotificationsHost> host_;
  int savedFrame_ = -2;  // the frame of the last write (-1: written outside any world)
  bool pending_ = false;
};

}  // namespace platform::notifications
