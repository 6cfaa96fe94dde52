/*
 * Checks how the push controller plans its series of twenty notifications when the player leaves
 * the game and withdraws it on return. Tests set a simulated wall clock and remote values, load
 * the controller, then switch focus or restart and read the records held by the desktop
 * notification package. The recurring arithmetic is the first delay, then the night shift, then a
 * fixed interval for the rest. Once the first notification has been delivered, a stored flag makes
 * later series begin at the long interval.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engagement/EngagementWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/engagement/PushController.h"
#include "platform/notifications/DesktopLocalNotifications.h"
#include "platform/notifications/LocalNotifications.h"

namespace {

using engine::DateTime;
using platform::notifications::DesktopLocalNotifications;
using platform::notifications::LocalNotifications;
using platform::notifications::NotificationRecord;
using platform::notifications::NotificationStatus;
using Velquiz::PushController;

// A text that does not parse fails the test but does not stop it; the caller gets a default
// DateTime.
DateTime at(const std::string& iso) {
  DateTime out;
  EXPECT_TRUE(DateTime::TryParseIso(iso, out)) << iso;
  return out;
}

// Minutes of a fire time, dropping the seconds the frames add.
std::string minuteOf(DateTime t) { return t.ToIsoString().substr(0, 16); }

class PushControllerTest : public engagement_test::EngagementWorld {
 protected:
  // The clock and the remote values come first, because the controller works with both from the
  // moment it is loaded.
  void start(const std::string& wallClock, const nlohmann::json& remote = nlohmann::json::object()) {
    startWallClock(wallClock);
    remoteValues(remote);
    loadWith({object("PushController", "PushController")});
  }
  // Casting to a reference throws std::bad_cast if another implementation is installed, so a wrong
  // setup fails here and not in a later check.
  DesktopLocalNotifications& package() {
    return dynamic_cast<DesktopLocalNotifications&>(LocalNotifications::current());
  }
  // The package keeps cancelled and delivered records too, so those are filtered out. Sorting by
  // id lets the tests use the index as the place in the series.
  std::vector<NotificationRecord> scheduled() {
    std::vector<NotificationRecord> out;
    for (const auto& r : package().state().notifications)
      if (r.status == NotificationStatus::Scheduled) out.push_back(r);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
  }
  // The frame after the focus change gives the controller and the package a turn. It also adds a
  // moment to the clock, so fire times are compared to the minute.
  void leave() {
    world().sendApplicationFocus(false);
    frames(1);
  }
  void comeBack() {
    world().sendApplicationFocus(true);
    frames(1);
  }
};

TEST_F(PushControllerTest, NightShiftFollowsTheWindowWhetherOrNotItCrossesMidnight) {
  struct Case {
    int hour, from, to, shift;
  };
  // The shift is the number of hours until `to`; `from` belongs to the night and `to` does not.
  // For 23 in 22..12 it is 1 hour to midnight plus 12, so 13; for 22 it is 14 and for 12 it is 0.
  // Within one day, 3 in 1..6 gives 3. Equal ends, as in 5..5, mean no night at all.
  const Case cases[] = {
      {22, 22, 12, 14}, {23, 22, 12, 13}, {2, 22, 12, 10}, {0, 22, 12, 12}, {12, 22, 12, 0}, {21, 22, 12, 0},
      {3, 1, 6, 3},     {1, 1, 6, 5},     {6, 1, 6, 0},    {0, 1, 6, 0},    {23, 1, 6, 0},   {5, 5, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PushController::NightShiftHours(c.hour, c.from, c.to), c.shift)
        << c.hour << " in " << c.from << ".." << c.to;
}

TEST_F(PushControllerTest, LeavingSchedulesTwentyOutOfTheNightWithTheDefaults) {
  struct Case {
    const char* leftAt;
    const char* first;
  };
  // 17:30 + 5 h = 22:30, the night's first hour: the next day at 12:30. 09:00 + 5 h is inside
  // the day. 17:10 + 5 h = 22:10, exactly the night's starting hour. 21:30 + 5 h = 02:30.
  const Case cases[] = {{"2027-03-01T17:30:00Z", "2027-03-02T12:30"},
                        {"2027-03-01T09:00:00Z", "2027-03-01T14:00"},
                        {"2027-03-01T17:10:00Z", "2027-03-02T12:10"},
                        {"2027-12-31T21:30:00Z", "2028-01-01T12:30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leftAt);
    // Later cases reuse the controller loaded by the first one and only move the clock; start()
    // runs once.
    startWallClock(c.leftAt);
    if (!world().findByPath("PushController")) start(c.leftAt);
    leave();
    const auto series = scheduled();
    ASSERT_EQ(series.size(), 20u);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(series[i].id, i);
      EXPECT_EQ(series[i].channel, "NimbPushNotificationsController");
      EXPECT_EQ(series[i].notification.title, "Velquiz") << "the product name stands in for the empty title";
      EXPECT_EQ(series[i].notification.text, "Come back and try for the top prize!");
      EXPECT_EQ(series[i].notification.smallIcon, "push48");
      EXPECT_EQ(series[i].notification.largeIcon, "push192");
      // Only the first time needs a shift: steps of 48 hours keep the hour of day, so the rest of
      // the series stays out of the night too.
      EXPECT_EQ(minuteOf(series[i].notification.fireTime),
                minuteOf(at(std::string(c.first) + ":00Z").AddHours(48 * i)));
    }
    // Withdraws the series before the next case moves the clock. The jump to December would
    // otherwise make pending notifications fall due, and a delivered first one changes the delay
    // of the following series.
    comeBack();
  }
}

TEST_F(PushControllerTest, RemoteValuesSetTitleTextNightAndIntervals) {
  start("2027-03-01T20:00:00Z", {{"notification_title", "Come back"},
                                 {"notification_text", "A new ladder waits"},
                                 {"notification_night_from", "23"},
                                 {"notification_night_to", "7"},
                                 {"notification_timeshow_first", "3"},
                                 {"notification_timeshow", "10"}});
  leave();
  const auto series = scheduled();
  ASSERT_EQ(series.size(), 20u);
  EXPECT_EQ(series[0].notification.title, "Come back");
  EXPECT_EQ(series[0].notification.text, "A new ladder waits");
  // 23:00 is night (to 07:00 next day, +8 h kept); 17:00 is day; 03:00 is night (+4 h kept)...
  const char* expected[] = {"2027-03-02T07:00", "2027-03-02T17:00", "2027-03-03T07:00", "2027-03-03T17:00",
                            "2027-03-04T07:00"};
  // Each shift carries on into the rest of the series: 20:00 + 3 h = 23:00 moves to 07:00, 10 h
  // later 17:00 stays, 10 h later 03:00 moves to 07:00 again. Counted from the unshifted 23:00,
  // the second would have been 09:00.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(minuteOf(series[i].notification.fireTime), expected[i]) << i;
}

TEST_F(PushControllerTest, ANightWithinOneDayMovesOnlyItsOwnHours) {
  start("2027-03-01T22:00:00Z", {{"notification_night_from", "1"}, {"notification_night_to", "6"}});
  leave();
  const auto series = scheduled();
  ASSERT_EQ(series.size(), 20u);
  // 03:00 moves to 06:00; the next, 48 h + 3 h later, is 06:00 too and stays.
  EXPECT_EQ(minuteOf(series[0].notification.fireTime), "2027-03-02T06:00");
  EXPECT_EQ(minuteOf(series[1].notification.fireTime), "2027-03-04T06:00");
}

TEST_F(PushControllerTest, LocalHoursDecideTheNightInTheSimulatedZone) {
  // 19:30 UTC is 22:30 at +03:00: 5 h later is 03:30 local, moved to 12:30 local = 09:30 UTC.
  start("2027-03-01T22:30:00+03:00");
  leave();
  // at(0) throws on an empty series where [0] would read past the end. The expected text is in
  // UTC, not in the local zone.
  EXPECT_EQ(minuteOf(scheduled().at(0).notification.fireTime), "2027-03-02T09:30");
}

TEST_F(PushControllerTest, NothingIsPendingWhileInFront) {
  start("2027-03-01T09:00:00Z");
  EXPECT_TRUE(scheduled().empty());
  leave();
  EXPECT_EQ(scheduled().size(), 20u);
  comeBack();
  EXPECT_TRUE(scheduled().empty());
  // Withdrawn notifications keep their records, so their status is Cancelled and not Unknown.
  for (int id = 0; id < 20; ++id)
    EXPECT_EQ(package().CheckScheduledNotificationStatus(id), NotificationStatus::Cancelled);
  // A restart of the app (in front) cancels a schedule left from the last run.
  leave();
  // No comeBack() here, so twenty notifications are still pending when the run ends and the next
  // one has something to cancel.
  restart();
  loadWith({object("PushController", "PushController")});
  EXPECT_TRUE(scheduled().empty());
}

TEST_F(PushControllerTest, AQuickReturnKeepsTheShortFirstDelay) {
  start("2027-03-01T09:00:00Z");
  leave();
  // Back at 10:00, four hours before the first one is due at 14:00, so nothing has been delivered.
  // Leaving again then gives 10:00 + 5 h = 15:00, and not a start two days later.
  jumpBy(1);
  comeBack();
  EXPECT_FALSE(PushController::instance()->notifications->IsFirstDelivered());
  leave();
  EXPECT_EQ(minuteOf(scheduled().at(0).notification.fireTime), "2027-03-01T15:00");
}

TEST_F(PushControllerTest, OnceTheFirstIsReceivedLaterSeriesStartAtTheLongInterval) {
  start("2027-03-01T09:00:00Z");
  leave();
  jumpBy(6);  // 15:00: the first (14:00) is delivered while the game runs in the background
  frames(1);
  EXPECT_EQ(package().CheckScheduledNotificationStatus(0), NotificationStatus::Delivered);
  EXPECT_TRUE(log.contains("Notification 0: Velquiz: Come back and try for the top prize!"));
  comeBack();
  EXPECT_TRUE(PushController::instance()->notifications->IsFirstDelivered());
  // The default of -1 separates a key that was not written from a stored 0.
  EXPECT_EQ(engine::PreferenceStore::instance().getInt("p0_d", -1), 1);
  leave();
  // 15:00 + 48 h, inside the day.
  EXPECT_EQ(minuteOf(scheduled().at(0).notification.fireTime), "2027-03-03T15:00");
}

TEST_F(PushControllerTest, WhatFellDueWhileClosedIsReportedAndCountsAsReceived) {
  struct Case {
    double closedHours;
    std::size_t fellDue;
  };
  // Until 15:00 the next day only the first (14:00) has fallen due; after 60 days, all 20.
  for (const Case c : {Case{30, 1}, Case{60 * 24, 20}}) {
    SCOPED_TRACE(c.closedHours);
    // The earlier case leaves this flag set, which would let the IsFirstDelivered check below pass
    // without a delivery.
    engine::PreferenceStore::instance().deleteKey("p0_d");
    start("2027-03-01T09:00:00Z");
    leave();
    // The restart has to come before the jump, so that the time passes with no controller loaded
    // and the next load finds the overdue notifications.
    restart();
    jumpBy(c.closedHours);
    loadWith({object("PushController", "PushController")});
    EXPECT_TRUE(
        log.contains("LocalNotifications: " + std::to_string(c.fellDue) + " fell due while the game was closed"));
    ASSERT_EQ(package().deliveredWhileClosed().size(), c.fellDue);
    EXPECT_EQ(package().deliveredWhileClosed()[0].id, 0);
    EXPECT_TRUE(PushController::instance()->notifications->IsFirstDelivered());
    restart();
  }
}

}  // namespace
