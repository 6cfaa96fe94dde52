/*
 * Passes analytics events to the social SDK and reports app activation at startup and on each
 * resume. Consent handling lives in the base class; this class also applies it to the SDK's
 * automatic events. Activation initializes the SDK first when it is not ready.
 */
#include "game/services/FacebookEventLogger.h"

#include "engine/scene/ComponentRegistry.h"

namespace Velquiz {

using platform::social::SocialSdk;

void FacebookEventLogger::Awake() {
  _name = "FacebookEventLogger";
  GdprDependAnalyticsService::Awake();
  // The SDK's own activation events follow the same consent as ours.
  if (isIgnoreConsent) SocialSdk::current().SetAutoLogAppEventsEnabled(true);
  _ActivateApp();
}

void FacebookEventLogger::onConsentAnalytics(bool isAnalytics) {
  GdprDependAnalyticsService::onConsentAnalytics(isAnalytics);
  // When consent is ignored, the setting made in Awake stays, whatever the player answers.
  if (!isIgnoreConsent) SocialSdk::current().SetAutoLogAppEventsEnabled(isAnalytics);
}

void FacebookEventLogger::OnApplicationPause(bool paused) {
  if (!paused) _ActivateApp();
}

void FacebookEventLogger::_ActivateApp() {
  if (_isFacebokReady()) {
    Log("Facebook initialized. ActivateApp.");
    SocialSdk::current().ActivateApp();
    return;
  }
  Log("Facebook not initialized - Init");
  // Activation has to wait for Init to finish. If the component is gone by then, it is dropped.
  SocialSdk::current().Init([self = selfRef<FacebookEventLogger>()] {
    if (!self) return;
    self->Log("Activate app after init");
    SocialSdk::current().ActivateApp();
  });
}

void FacebookEventLogger::SendEvent(const std::string& name, const platform::social::AppEventParameters& parameters) {
  SocialSdk::current().LogAppEvent(name, std::nullopt, parameters);
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FacebookEventLogger, "FacebookEventLogger")
