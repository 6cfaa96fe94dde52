#pragma once

#include <string>

#include "game/services/GdprDependAnalyticsService.h"
#include "platform/social/SocialSdk.h"

namespace Velquiz {

// The analytics sink of the social SDK's app-event log. It initialises and activates the
// SDK when created and activates it again whenever the app comes back from pause.
class FacebookEventLogger final
    : public GdprDependAnalyticsService<FacebookEventLogger, platform::social::AppEventParameters> {
 public:
  bool _isFacebokReady() const { return platform::social::SocialSdk::current().IsInitialized(); }
  void LogFacebookEvent(const std::string& name, platform::social::AppEventParameters parameters) {
    LogEvent(name, std::move(parameters));
  }
  void onConsentAnalytics(bool isAnalytics) override;

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnInitialization() override { Log("OnInitialization"); }
  bool CheckConditions() override { return _isFacebokReady(); }
  void SendEvent(const std::string& name, const platform::social::AppEventParameters& parameters) override;

 private:
  void _ActivateApp();
};

}  // namespace Velquiz
