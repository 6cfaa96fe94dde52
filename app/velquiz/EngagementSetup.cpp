/*
 * Sets process-wide switches for one run from the command line, and puts the notification and
 * rate-us switches back when the object is destroyed.
 */
#include "app/velquiz/EngagementSetup.h"

#include "engine/scene/World.h"
#include "game/engagement/RateUsStateTrigger.h"
#include "platform/notifications/NotificationPresenter.h"
#include "platform/social/DesktopSocialSdk.h"

namespace velquiz_app {

EngagementSetup::EngagementSetup(const CommandLine& options, engine::World& world, bool window) {
  // Without a start that parses, wallClock_ stays empty and no simulation is made here.
  if (options.now)
    if (auto start = engine::WallClock::ParseStart(*options.now)) wallClock_.emplace(*start, world.clock());
  platform::notifications::setDesktopNotificationsAllowed(window);
  // The bot does not answer native dialogs; the rate-us ask after a win would stop it.
  Velquiz::RateUsStateTrigger::setSuspended(options.autoplay.has_value());
  if (options.socialLogin)
    if (auto answer = platform::social::ParseLoginAnswer(*options.socialLogin))
      platform::social::DesktopSocialSdk::setLoginAnswer(*answer);
}

// This body runs before wallClock_ is destroyed, so the simulated wall clock goes last.
EngagementSetup::~EngagementSetup() {
  platform::notifications::setDesktopNotificationsAllowed(false);
  Velquiz::RateUsStateTrigger::setSuspended(false);
}

}  // namespace velquiz_app
