/*
 * Keeps the notification schedule in memory as state_, mirrors it to one JSON file and moves each
 * due record from Scheduled to Delivered. The constructor reads the file and settles what fell due
 * since the last run, then ensureHost() puts an object in the world that calls Poll() in every
 * update and flush() in every late update. Public calls change state_ and finish in save(), which
 * either writes at once or leaves pending_ set for the next flush(). Records are marked and never
 * erased, so the status of a cancelled id can still be asked for.
 */
#include "platform/notifications/DesktopLocalNotifications.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "platform/notifications/LocalNotificationsHost.h"

namespace platform::notifications {
namespace {

const std::string kLogPrefix = "LocalNotifications: ";

// Moves an unreadable file aside (never deleting it) so that its schedule can be looked at.
void moveAside(const std::filesystem::path& file) {
  // The error code overloads keep a failing file system from throwing out of the constructor.
  std::error_code ec;
  for (int n = 0; n < 100; ++n) {
    auto target = file;
    // Appends to the file name itself: with notifications.json.damaged already there, the next one
    // becomes notifications.json.damaged.1, and so on up to .damaged.99.
    target += n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
    if (std::filesystem::exists(target, ec)) continue;
    std::filesystem::rename(file, target, ec);
    return;
  }
}

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(std::filesystem::path file,
                                                     std::unique_ptr<NotificationPresenter> presenter)
    : file_(std::move(file)), presenter_(std::move(presenter)) {
  // Poll() calls the presenter without a null check, so one must exist.
  if (!presenter_) presenter_ = std::make_unique<LogPresenter>();
  load();
  ensureHost();
}

void DesktopLocalNotifications::load() {
  std::ifstream in(file_, std::ios::binary);
  // A file that does not open, as on a first start, leaves the state empty and is not reported.
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  // Closed first, because the file may be renamed or replaced below and some systems refuse that
  // while it is open.
  in.close();
  std::string error;
  auto loaded = ReadNotificationState(text.str(), error);
  if (!loaded) {
    engine::Log::error(kLogPrefix + "cannot read " + file_.string() + " (" + error + "); it is kept aside");
    moveAside(file_);
    return;
  }
  state_ = std::move(*loaded);
  // What fell due while the game was closed is delivered now, in firing order.
  const engine::DateTime now = engine::WallClock::UtcNow();
  for (auto& record : state_.notifications) {
    // A fire time equal to now already counts as due.
    if (record.status != NotificationStatus::Scheduled || record.notification.fireTime > now) continue;
    record.status = NotificationStatus::Delivered;
    deliveredWhileClosed_.push_back(record);
  }
  if (deliveredWhileClosed_.empty()) return;
  // Stable, so records with the same fire time keep their order in the file.
  std::stable_sort(deliveredWhileClosed_.begin(), deliveredWhileClosed_.end(),
                   [](const auto& a, const auto& b) { return a.notification.fireTime < b.notification.fireTime; });
  engine::Log::log(kLogPrefix + std::to_string(deliveredWhileClosed_.size()) + " fell due while the game was closed");
  for (const auto& record : deliveredWhileClosed_)
    engine::Log::log(kLogPrefix + "notification " + std::to_string(record.id) + " fell due at " +
                     record.notification.fireTime.ToIsoString() + ": " + record.notification.title + ": " +
                     record.notification.text);
  // Stores the Delivered marks; without them the next start would report the same notifications
  // again.
  save();
}

DesktopLocalNotifications::~DesktopLocalNotifications() { flush(); }

void DesktopLocalNotifications::save() {
  // A schedule is often rewritten many times in one frame (every notification of a reschedule):
  // the first change is written at once, the rest of that frame's changes together when the
  // frame ends (the host's late update) or at the latest in the next frame.
  const bool inFrames = engine::World::currentOrNull() != nullptr;
  const int frame = inFrames ? engine::Time::frameCount() : -1;
  // Say frame 120 brings three changes: the first is written and sets savedFrame_ to 120, the
  // other two only set pending_, and the late update writes them together. A change after that
  // late update finds frameEnded() true and is written at once. Without a world there are no
  // frames to wait for, so each change is written directly.
  if (inFrames && frame == savedFrame_ && !(host_ && host_->frameEnded())) {
    pending_ = true;
    return;
  }
  write();
  savedFrame_ = frame;
}

void DesktopLocalNotifications::flush() {
  if (!pending_) return;
  write();
  savedFrame_ = engine::World::currentOrNull() ? engine::Time::frameCount() : -1;
}

void DesktopLocalNotifications::write() {
  // Cleared even if the write fails: the failure is logged, and the state stays in memory to go
  // out with the next change.
  pending_ = false;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string error;
  if (!engine::WriteFileAtomically(file_, WriteNotificationState(state_), &error))
    engine::Log::error(kLogPrefix + "cannot write " + file_.string() + ": " + error);
}

// The package may be made before any world exists, so the public calls that register, send or
// check try again. The host must outlive scene changes, since nothing else here drives Poll().
void DesktopLocalNotifications::ensureHost() {
  if (host_) return;
  engine::World* world = engine::World::currentOrNull();
  if (!world) return;
  auto object = world->CreateGameObject("LocalNotificationsHost");
  world->DontDestroyOnLoad(*object);
  host_ = object->AddComponent<LocalNotificationsHost>();
}

// The pointer leads into the vector, so it holds only until a record is added.
NotificationRecord* DesktopLocalNotifications::find(int id) {
  auto it = std::find_if(state_.notifications.begin(), state_.notifications.end(),
                         [id](const NotificationRecord& r) { return r.id == id; });
  return it == state_.notifications.end() ? nullptr : &*it;
}

void DesktopLocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  ensureHost();
  // Channel ids stay unique: registering a known id again replaces all its settings, and
  // notifications keep pointing to it by id.
  auto it = std::find_if(state_.channels.begin(), state_.channels.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it == state_.channels.end()) {
    state_.channels.push_back(channel);
  } else {
    *it = channel;
  }
  save();
}

void DesktopLocalNotifications::SendNotificationWithExplicitID(const Notification& notification,
                                                               std::string_view channel, int id) {
  ensureHost();
  const bool known = std::any_of(state_.channels.begin(), state_.channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == channel; });
  if (!known) {
    engine::Log::warning(kLogPrefix + "no channel \"" + std::string(channel) + "\"; notification " +
                         std::to_string(id) + " is not sent");
    return;
  }
  // Reusing an id starts it afresh as Scheduled, even if it was delivered or cancelled before. A
  // fire time already past is accepted and falls due at the next Poll().
  NotificationRecord record{id, std::string(channel), notification, NotificationStatus::Scheduled};
  if (NotificationRecord* existing = find(id)) {
    *existing = std::move(record);
  } else {
    state_.notifications.push_back(std::move(record));
  }
  save();
}

NotificationStatus DesktopLocalNotifications::CheckScheduledNotificationStatus(int id) {
  ensureHost();
  // A notification whose time has come still reads as Scheduled until Poll() marks it.
  const NotificationRecord* record = find(id);
  return record ? record->status : NotificationStatus::Unknown;
}

void DesktopLocalNotifications::CancelNotification(int id) {
  NotificationRecord* record = find(id);
  if (!record || record->status == NotificationStatus::Cancelled) return;
  record->status = NotificationStatus::Cancelled;
  save();
}

void DesktopLocalNotifications::CancelAllScheduledNotifications() { cancelAll(NotificationStatus::Scheduled); }

void DesktopLocalNotifications::CancelAllDisplayedNotifications() { cancelAll(NotificationStatus::Delivered); }

void DesktopLocalNotifications::cancelAll(NotificationStatus status) {
  bool changed = false;
  for (auto& record : state_.notifications)
    if (record.status == status) {
      record.status = NotificationStatus::Cancelled;
      changed = true;
    }
  // One save for the whole sweep, and none if no record had that status.
  if (changed) save();
}

void DesktopLocalNotifications::Poll(bool appHasFocus) {
  flush();
  const engine::DateTime now = engine::WallClock::UtcNow();
  // Holds copies, because a subscriber may send or cancel notifications while it is told of one,
  // and adding a record can move the vector's elements.
  std::vector<NotificationRecord> due;
  for (auto& record : state_.notifications) {
    if (record.status != NotificationStatus::Scheduled || record.notification.fireTime > now) continue;
    record.status = NotificationStatus::Delivered;
    due.push_back(record);
  }
  if (due.empty()) return;
  // Marked and saved before anyone is told, so a subscriber that asks for the status already gets
  // Delivered.
  save();
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.notification.fireTime < b.notification.fireTime; });
  for (const auto& record : due) {
    engine::Log::log(kLogPrefix + "notification " + std::to_string(record.id) + " delivered at " + now.ToIsoString());
    // The presenter is for a player looking elsewhere; subscribers are told with or without focus.
    if (!appHasFocus) presenter_->Present(record);
    if (onNotificationReceived_.hasSubscribers()) onNotificationReceived_.invoke(record);
  }
}

}  // namespace platform::notifications
