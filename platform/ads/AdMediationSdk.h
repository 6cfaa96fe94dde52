#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace platform::ads {

// What the ad mediation SDK reports about its consent dialog when it has initialised.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
const char* ToString(ConsentDialogState state);

struct SdkConfiguration {
  ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// The ad mediation SDK as the ad units use it: only these calls and events. The game never
// knows which SDK stands behind it; the app installs one before the scene starts. Calls are
// made on the main thread; events arrive there too, except the interstitial hidden event,
// which may come from the SDK's own thread.
class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void InitializeSdk() = 0;
  virtual void ShowMediationDebugger() = 0;

  virtual void CreateBanner(const std::string& id, BannerPosition position) = 0;
  virtual void SetBannerWidth(const std::string& id, float width) = 0;
  virtual void SetBannerPlacement(const std::string& id, const std::string& placement) = 0;
  virtual void ShowBanner(const std::string& id) = 0;
  virtual void HideBanner(const std::string& id) = 0;
  virtual void DestroyBanner(const std::string& id) = 0;

  virtual void LoadInterstitial(const std::string& id) = 0;
  virtual void ShowInterstitial(const std::string& id, const std::string& placement) = 0;

  virtual void LoadRewardedAd(const std::string& id) = 0;
  virtual void ShowRewardedAd(const std::string& id, const std::string& placement) = 0;

  engine::Event<SdkConfiguration> OnSdkInitializedEvent;

  engine::Event<std::string> OnBannerAdLoadedEvent;
  engine::Event<std::string, AdError> OnBannerAdLoadFailedEvent;
  engine::Event<std::string> OnBannerAdClickedEvent;
  engine::Event<std::string> OnBannerAdExpandedEvent;
  engine::Event<std::string> OnBannerAdCollapsedEvent;

  engine::Event<std::string> OnInterstitialLoadedEvent;
  engine::Event<std::string, AdError> OnInterstitialLoadFailedEvent;
  engine::Event<std::string, AdError> OnInterstitialAdFailedToDisplayEvent;
  engine::Event<std::string> OnInterstitialDisplayedEvent;
  engine::Event<std::string> OnInterstitialClickedEvent;
  engine::Event<std::string> OnInterstitialHiddenEvent;

  engine::Event<std::string> OnRewardedAdLoadedEvent;
  engine::Event<std::string, AdError> OnRewardedAdLoadFailedEvent;
  engine::Event<std::string> OnRewardedAdDisplayedEvent;
  engine::Event<std::string, AdError> OnRewardedAdFailedToDisplayEvent;
  engine::Event<std::string> OnRewardedAdHiddenEvent;
  engine::Event<std::string> OnRewardedAdClickedEvent;
  engine::Event<std::string, AdReward> OnRewardedAdReceivedRewardEvent;

  // The SDK of this run: the installed one, else one that never initialises (an app that
  // ships without an ad SDK). Main thread.
  static AdMediationSdk& current();
  // Replaces the SDK; before the scene uses it.
  static void install(std::unique_ptr<AdMediationSdk> sdk);
  // Drops the installed SDK (its threads end).
  static void reset();
};

}  // namespace platform::ads
