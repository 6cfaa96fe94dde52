/*
 * Checks how a notification presenter is chosen and where a notification ends up when the desktop
 * service can't be reached. The session bus is controlled through environment variables that are
 * restored at the end of each scope, and the outcome is read from captured log lines.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/notifications/FreedesktopNotifier.h"
#include "platform/notifications/NotificationPresenter.h"
#include "support/HeadlessWorld.h"
#include "support/ScopedEnv.h"

namespace {

using platform::notifications::FreedesktopNotifier;

using testing_support::ScopedEnv;

TEST(NotificationPresenterTest, WithoutASessionBusTheDesktopServiceIsNotTriedAndTheLogShows) {
  testing_support::TempFolder runtime;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  // The runtime directory is redirected too, to an empty folder, so that no bus can be found there
  // once the address variable is gone.
  ScopedEnv dir("XDG_RUNTIME_DIR", runtime.path().string());
  EXPECT_FALSE(FreedesktopNotifier::hasSessionBus());
  EXPECT_EQ(FreedesktopNotifier::open(), nullptr);

  // Allowed only around the creation, so that the missing bus and not the permission leads to the
  // log presenter. The switch is global and is turned off again for later tests.
  platform::notifications::setDesktopNotificationsAllowed(true);
  auto presenter = platform::notifications::MakeDefaultPresenter();
  platform::notifications::setDesktopNotificationsAllowed(false);
  ASSERT_NE(dynamic_cast<platform::notifications::LogPresenter*>(presenter.get()), nullptr);

  engine::LogCapture log;
  presenter->Present({4, "channel", {"Title", "Text", "", "", {}}, {}});
  EXPECT_TRUE(log.contains("Notification 4: Title: Text"));
}

TEST(NotificationPresenterTest, AnAnnouncedBusCounts) {
  // Nothing exists at this path: the check goes by the announced address and doesn't need a
  // working connection.
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  EXPECT_TRUE(FreedesktopNotifier::hasSessionBus());
}

}  // namespace

namespace {

TEST(NotificationPresenterTest, AnUnreachableBusFallsBackToTheLog) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velquiz-test-bus");
  engine::LogCapture log;
  auto notifier = FreedesktopNotifier::open();
  // A null notifier here means the library is absent, so the fallback can't be exercised and the
  // test is skipped, not failed.
  if (!notifier) GTEST_SKIP() << "libnotify is not installed";
  notifier->Present({5, "channel", {"Title", "Text", "", "", {}}, {}});
  EXPECT_EQ(log.countContaining("Desktop notification could not be shown: "), 1u);
  EXPECT_TRUE(log.contains("Notification 5: Title: Text"));
}

}  // namespace
