#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/AdMediationSdk.h"

namespace platform::ads {

// What the simulated person does with a full-screen ad when no one is at the window.
struct ViewerSettings {
  enum class Action { WatchToEnd, CloseEarly, Never };
  Action action = Action::WatchToEnd;
  // WatchToEnd: seconds after the countdown ends before closing. CloseEarly: seconds after
  // the ad appeared (an interstitial cannot close before its close button shows).
  float closeAfter = 0.5f;
};

// Every knob of the simulated ad mediation SDK: the "adSdk" object of the build settings,
// optionally overridden by a profile file for one run.
struct AdSdkSettings {
  std::uint64_t seed = 1;
  bool initialises = true;
  float initDelay = 1.0f;  // real seconds from the first initialize call to the report
  ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;

  double fillRate = 1.0;
  float latencyMin = 0.3f;
  float latencyMax = 1.5f;
  int errorCode = 204;
  std::string errorMessage = "No Fill";
  // Per ad-unit identifier: fail this many loads, then fill.
  std::map<std::string, int> failFirst;

  double showFailRate = 0.0;
  int showErrorCode = -23;
  std::string showErrorMessage = "Failed to display ad";

  float interstitialDuration = 5.0f;  // countdown before the close button
  float rewardedDuration = 15.0f;     // watching this long earns the reward
  float bannerRefresh = 30.0f;        // a shown banner reloads this often (real seconds)
  std::vector<std::string> sponsors = {"Sponsor"};

  // Headless only: the simulated viewer of full-screen ads.
  bool viewerEnabled = false;
  ViewerSettings interstitialViewer;
  ViewerSettings rewardedViewer;

  // Reads a settings object; missing keys keep their values. Errors name the bad key.
  static bool Apply(const nlohmann::json& object, AdSdkSettings& settings, std::string& error);
};

}  // namespace platform::ads
