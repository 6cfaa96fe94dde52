/*
 * Exercises the desktop notification package together with the JSON file it keeps its state in.
 * The fixture ties a simulated wall clock to the world's clock, so advancing the world makes
 * notifications fall due, and a recording presenter collects the ids that would appear on the
 * desktop. Destroying a package and opening another on the same file plays the part of an app
 * restart. The last two tests call the file reader directly with hand-written JSON to pin down
 * what it refuses and what it only warns about.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/WallClock.h"
#include "platform/notifications/DesktopLocalNotifications.h"
#include "platform/notifications/NotificationFile.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::DateTime;
using platform::notifications::DesktopLocalNotifications;
using platform::notifications::Notification;
using platform::notifications::NotificationPresenter;
using platform::notifications::NotificationRecord;
using platform::notifications::NotificationStatus;

// The package owns its presenter, so the ids go into a vector that belongs to the fixture. That
// vector can still be read after the package is gone, and it collects from several packages in
// turn.
struct Shown final : NotificationPresenter {
  explicit Shown(std::vector<int>& ids) : ids(ids) {}
  void Present(const NotificationRecord& record) override { ids.push_back(record.id); }
  std::vector<int>& ids;
};

class LocalNotificationsTest : public testing_support::HeadlessWorldTest {
 protected:
  // With the world's clock as its source, the simulated time starts at kStart and follows
  // advance(): after advance(40) it is 09:00:40.
  LocalNotificationsTest() { engine::WallClock::simulate(kStart, 0, world().clock()); }
  // The simulation is static state shared by the whole process; left on, it would reach the tests
  // that run afterwards.
  ~LocalNotificationsTest() override { engine::WallClock::stopSimulating(); }

  // Calls within one test share the file and the `presented` list, so a second package picks up
  // what the first one stored. Destroy the old package before reopening, because changes still
  // waiting are written by its destructor.
  std::unique_ptr<DesktopLocalNotifications> open() {
    return std::make_unique<DesktopLocalNotifications>(file(), std::make_unique<Shown>(presented));
  }
  std::filesystem::path file() const { return dataFolder.path() / "notifications.json"; }
  // Fractions are allowed: 0.01 hours after kStart is 36 seconds, 09:00:36.
  static Notification inHours(double hours) { return {"Title", "Text", "push48", "push192", kStart.AddHours(hours)}; }
  void setUpChannel(DesktopLocalNotifications& package) {
    package.RegisterNotificationChannel({.id = "channel", .name = "Channel", .description = "Game notifications"});
  }

  static inline const DateTime kStart = DateTime::FromYmdHms(2027, 3, 1, 9, 0, 0);
  std::vector<int> presented;
};

TEST_F(LocalNotificationsTest, AScheduleSurvivesARestartAsJsonWithUtcFireTimes) {
  {
    // The inner scope matters: leaving it destroys the package and writes what is still waiting,
    // so the file read below is complete.
    auto package = open();
    setUpChannel(*package);
    package->SendNotificationWithExplicitID(inHours(5), "channel", 7);
    package->SendNotificationWithExplicitID(inHours(6), "channel", 8);
    package->CancelNotification(8);
  }
  std::ifstream in(file());
  const auto json = nlohmann::json::parse(in);
  // A cancelled notification stays in the file with its status changed, so both entries are
  // counted.
  ASSERT_EQ(json["notifications"].size(), 2u);
  // 09:00 plus 5 hours, written in UTC with seven fractional digits and a closing Z.
  EXPECT_EQ(json["notifications"][0]["fireTime"], "2027-03-01T14:00:00.0000000Z");
  EXPECT_EQ(json["notifications"][0]["status"], "scheduled");
  EXPECT_EQ(json["notifications"][1]["status"], "cancelled");
  EXPECT_EQ(json["channels"][0]["id"], "channel");

  auto again = open();
  EXPECT_EQ(again->CheckScheduledNotificationStatus(7), NotificationStatus::Scheduled);
  EXPECT_EQ(again->CheckScheduledNotificationStatus(8), NotificationStatus::Cancelled);
  // Id 9 was not sent at all, which must stay distinguishable from a cancelled id such as 8.
  EXPECT_EQ(again->CheckScheduledNotificationStatus(9), NotificationStatus::Unknown);
  EXPECT_TRUE(again->deliveredWhileClosed().empty());
}

// A reschedule sends every notification again in one frame: the file is rewritten once for
// the frame's first change and once more, at the next frame, for the rest, not once a change.
TEST_F(LocalNotificationsTest, TheChangesOfOneFrameAreWrittenTogetherAtTheNextFrame) {
  // Reads the file on disk, not the package's memory, since the point is when the write happens. A
  // missing "notifications" key counts as an empty list.
  const auto storedNotifications = [&] {
    std::ifstream in(file());
    return nlohmann::json::parse(in).value("notifications", nlohmann::json::array()).size();
  };
  auto package = open();
  setUpChannel(*package);  // the frame's first change: written at once
  // These twenty sends fall in the same frame as the channel registration, whose write has already
  // used up the frame's immediate one.
  for (int id = 1; id <= 20; ++id) package->SendNotificationWithExplicitID(inHours(id), "channel", id);
  EXPECT_EQ(storedNotifications(), 0u) << "the rest of the frame waits";
  // The frame has to move on before Poll: the waiting changes are flushed in a later frame than
  // the one that made them.
  frames(1);
  package->Poll(true);
  EXPECT_EQ(storedNotifications(), 20u);

  package->CancelNotification(3);  // the first change of this frame
  package->CancelNotification(4);
  package.reset();  // what still waits is written when the package goes
  auto again = open();
  // The two cancellations reach the disk by different routes: 3 as its frame's first change, 4
  // through the package's destructor.
  EXPECT_EQ(again->CheckScheduledNotificationStatus(3), NotificationStatus::Cancelled);
  EXPECT_EQ(again->CheckScheduledNotificationStatus(4), NotificationStatus::Cancelled);
}

TEST_F(LocalNotificationsTest, DueNotificationsAreDeliveredByTheWallClockAndShownOnlyWithoutFocus) {
  auto package = open();
  setUpChannel(*package);
  std::vector<int> received;
  package->OnNotificationReceived().subscribe([&](const NotificationRecord& r) { received.push_back(r.id); });
  package->SendNotificationWithExplicitID(inHours(0.01), "channel", 1);
  package->SendNotificationWithExplicitID(inHours(0.02), "channel", 2);
  package->Poll(false);
  // At 09:00:00 nothing is due yet; the fire times are 09:00:36 and 09:01:12.
  EXPECT_TRUE(received.empty());
  advance(40);  // 09:00:40: the first (09:00:36) is due
  package->Poll(false);
  EXPECT_EQ(package->CheckScheduledNotificationStatus(1), NotificationStatus::Delivered);
  EXPECT_EQ(package->CheckScheduledNotificationStatus(2), NotificationStatus::Scheduled);
  // Now 09:01:20, past the second fire time. This poll has focus, so the second notification
  // reaches the subscriber but not the presenter.
  advance(40);
  package->Poll(true);
  EXPECT_EQ(received, (std::vector<int>{1, 2}));
  EXPECT_EQ(presented, (std::vector<int>{1})) << "the game in front shows its own";
  package->CancelAllDisplayedNotifications();
  // Clearing the displayed notifications also turns a delivered one into a cancelled one.
  EXPECT_EQ(package->CheckScheduledNotificationStatus(1), NotificationStatus::Cancelled);
}

TEST_F(LocalNotificationsTest, TheNextStartReportsWhatFellDueWhileClosed) {
  {
    auto package = open();
    setUpChannel(*package);
    package->SendNotificationWithExplicitID(inHours(2), "channel", 1);
    package->SendNotificationWithExplicitID(inHours(1), "channel", 2);
    package->SendNotificationWithExplicitID(inHours(30), "channel", 3);
  }
  // Moves the clock to 12:00 while no package exists. The notifications for 10:00 and 11:00 have
  // passed by then; the one 30 hours out, at 15:00 the next day, has not.
  engine::WallClock::simulate(kStart.AddHours(3), 0, world().clock());
  auto package = open();
  ASSERT_EQ(package->deliveredWhileClosed().size(), 2u);
  // Id 1 was sent first but fires at 11:00, after id 2 at 10:00, so this tells firing order from
  // sending order and from id order.
  EXPECT_EQ(package->deliveredWhileClosed()[0].id, 2) << "in firing order";
  EXPECT_EQ(package->deliveredWhileClosed()[1].id, 1);
  EXPECT_TRUE(log.contains("LocalNotifications: 2 fell due while the game was closed"));
  EXPECT_TRUE(log.contains("LocalNotifications: notification 2 fell due at 2027-03-01T10:00:00.0000000Z: Title: Text"));
  EXPECT_EQ(package->CheckScheduledNotificationStatus(3), NotificationStatus::Scheduled);
  // What fell due while closed is reported through the list and the log; it is not shown late on
  // the desktop.
  EXPECT_TRUE(presented.empty());
}

TEST_F(LocalNotificationsTest, ADamagedFileIsKeptAsideAndTheRunGoesOnEmpty) {
  // The broken text must be in place before open(), because the package reads its file when it is
  // constructed.
  std::ofstream(file()) << "{ not json";
  auto package = open();
  EXPECT_EQ(package->CheckScheduledNotificationStatus(0), NotificationStatus::Unknown);
  // The unreadable content survives under a second name, so starting with an empty state does not
  // destroy it.
  EXPECT_TRUE(std::filesystem::exists(dataFolder.path() / "notifications.json.damaged"));
  EXPECT_EQ(log.countContaining("LocalNotifications: cannot read "), 1u);
}

TEST_F(LocalNotificationsTest, ANotificationOnAnUnknownChannelIsNotSent) {
  auto package = open();
  package->SendNotificationWithExplicitID(inHours(1), "nowhere", 1);
  // The send does not throw or queue the notification for later: with no channel "nowhere"
  // registered, the id simply stays unknown.
  EXPECT_EQ(package->CheckScheduledNotificationStatus(1), NotificationStatus::Unknown);
}

TEST_F(LocalNotificationsTest, TheFileReaderRefusesBadFireTimes) {
  std::string error;
  // A refusal is an empty result with the reason in `error`, so callers test the result before
  // reading it.
  EXPECT_FALSE(
      platform::notifications::ReadNotificationState(R"({"notifications":[{"id":1,"fireTime":"tomorrow"}]})", error));
  EXPECT_NE(error.find("fire time"), std::string::npos);
  // Valid JSON is not enough: a top-level array is refused as well, since the state has to be an
  // object.
  EXPECT_FALSE(platform::notifications::ReadNotificationState(R"([1,2])", error));
}

// Numbers from the file that no field can hold: optional ones warn and keep their defaults,
// a notification's id refuses the file.
TEST_F(LocalNotificationsTest, TheFileReaderKeepsDefaultsForNumbersItCannotHold) {
  // One channel as it stands in the file, the values it must end up with, and the warning expected
  // in the log.
  struct Case {
    const char* channel;
    int importance;
    std::vector<long long> pattern;
    const char* warning;
  };
  // Importance falls back to 3 when its value cannot be used. One bad element discards the whole
  // vibration pattern: [100,1e300] gives an empty list, not {100}. A bad field leaves its
  // neighbours alone, so in the last case the pattern {100, 200} survives although -3e9 lies below
  // the 32-bit minimum of -2147483648.
  const Case cases[] = {
      {R"({"id":"c","importance":1e300})",
       3,
       {},
       "Field 'importance' of channel 'c' of notifications.json is out of range (1e+300): ignored"},
      {R"({"id":"c","importance":"high"})",
       3,
       {},
       "Field 'importance' of channel 'c' of notifications.json has the wrong type (string): ignored"},
      {R"({"id":"c","importance":4,"vibrationPattern":[100,1e300]})",
       4,
       {},
       "Field 'vibrationPattern' of channel 'c' of notifications.json is out of range (1e+300): ignored"},
      {R"({"id":"c","lockScreenVisibility":-3e9,"vibrationPattern":[100,200]})",
       3,
       {100, 200},
       "Field 'lockScreenVisibility' of channel 'c' of notifications.json is out of range (-3000000000.0): ignored"},
  };
  for (const auto& c : cases) {
    // Without this, a warning logged for an earlier case could satisfy a later one.
    log.clear();
    std::string error;
    const auto state =
        platform::notifications::ReadNotificationState(std::string(R"({"channels":[)") + c.channel + "]}", error);
    ASSERT_TRUE(state) << c.channel << ": " << error;
    ASSERT_EQ(state->channels.size(), 1u);
    EXPECT_EQ(state->channels[0].importance, c.importance) << c.channel;
    EXPECT_EQ(state->channels[0].vibrationPattern, c.pattern) << c.channel;
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning)) << c.channel;
  }
  std::string error;
  EXPECT_FALSE(platform::notifications::ReadNotificationState(
      R"({"notifications":[{"id":1e300,"fireTime":"2027-01-01T00:00:00Z"}]})", error));
  // The fire time in this entry is well formed, so the id alone causes the refusal.
  EXPECT_EQ(error, "Field 'id' of a notification is out of range (1e+300)");
}

}  // namespace
