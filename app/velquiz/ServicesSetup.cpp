/*
 * Copies the consent and analytics options into the settings, leaving a setting untouched when its
 * option is absent, then registers the bridge classes; with --autoplay, for example, consentDialog
 * is false even in a window.
 */
#include "app/velquiz/ServicesSetup.h"

#include "engine/settings/Settings.h"
#include "platform/analytics/AnalyticsLog.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/consent/ConsentPlugin.h"

namespace velquiz_app {

void SetUpServices(const CommandLine& options) {
  if (options.consent) engine::Settings::set(platform::consent::ConsentPlugin::SETTING, *options.consent);
  if (options.analyticsLog)
    engine::Settings::set(platform::analytics::AnalyticsLog::PATH_SETTING, *options.analyticsLog);
  platform::bridge::RegisterDesktopBridgeClasses(
      {.consentDialog = !options.headless && !options.script && !options.autoplay});
}

}  // namespace velquiz_app
