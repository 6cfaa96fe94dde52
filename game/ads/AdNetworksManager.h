/*
 * Declares the manager behind the game's ad requests, usable both as the target of selector links
 * and as the end of the initializer chain. Settings come in through Initialize, become the
 * settings in force, and serve the unit lookups, show requests and session counters until Reset or
 * another Initialize replaces them. Three flags trace the start: isInitAllowed after an accepted
 * Initialize, isWaitInit while the SDK's answer is pending, and IsInitialized_ once units can be
 * used. Several show overloads only fill in defaults for one full version.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/IAdnetworksInitializer.h"
#include "game/ads/IAdnetworksManager.h"
#include "game/foundation/SingletonMono.h"
#include "game/links/AdsSessionLink.h"
#include "platform/ads/AdMediationSdk.h"

namespace AdNetworks {

class AllInOneMainThreadDispatcher;

// Owns the ad mediation SDK for the whole app: starts it with the user's consent, holds the
// ad settings in force and hands each request to the unit it names.
class AdNetworksManager final : public Velquiz::SingletonMono<AdNetworksManager>,
                                public IAdnetworksManager,
                                public IAdnetworksInitializer {
 public:
  using BoolDelegate = std::function<bool()>;
  static constexpr std::string_view MESSAGE_ADS_NOT_READY = "Ads are not ready. Please wait and try again.";
  // The build setting that holds the SDK key.
  static constexpr std::string_view SDK_KEY_SETTING = "/adSdk/sdkKey";

  AdNetworksManager();
  ~AdNetworksManager() override;

  // ---- initialization
  void Initialize(bool GDPRConsent) override;
  // Null settings select settingsDefault; if that is null too, an error is logged and nothing
  // starts. The work continues over later frames, so the manager is not ready on return.
  void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) override;
  void Reset();
  // Becomes true 0.1 seconds after the SDK's event and is never set back, not even by Reset.
  bool IsInitialized() const { return IsInitialized_; }
  const std::shared_ptr<AdsSettings>& adUnitsCurrent() const { return _adsSettingsToUse; }
  const std::shared_ptr<AdsSettings>& SettingsDefault() const { return settingsDefault; }
  void setSettingsDefault(const std::shared_ptr<AdsSettings>&) {}
  AdNetworksHelper& helper() { return _helper; }
  AllInOneMainThreadDispatcher& mainThreadDispatcher();
  bool isLog() const { return _isLog; }
  bool IsShowBannerOverlayAlways() const { return isShowBannerOverlayAlways; }
  float secondsAfterInit() const;
  // True from the third frame after Initialize until the SDK's event, so false here does not by
  // itself mean initialized.
  bool isWaitingInit() const { return isWaitInit; }

  // ---- units
  std::shared_ptr<BannerAdUnit> banner() { return GetBanner(""); }
  std::shared_ptr<InterstitialAdUnit> interstitial() { return GetInterstitial(""); }
  std::shared_ptr<RewardedAdUnit> rewardedVideo() { return GetRewardedVideo(""); }
  std::shared_ptr<BannerAdUnit> GetBanner(const std::string& name) override;
  std::shared_ptr<InterstitialAdUnit> GetInterstitial(const std::string& name) override;
  std::shared_ptr<RewardedAdUnit> GetRewardedVideo(const std::string& name) override;
  bool RewardedVideoLoaded(const std::string& name) override;
  bool IsRewardedVideoReady(const std::string& name) override;
  bool IsInterstitialLoaded(const std::string& identifier) override;
  bool IsShowingInterstitial() const;
  bool IsBannerShowing() const;
  bool IsShowingRewardedVideo() const;

  // ---- requests
  engine::GameObject& managerGameObject() override { return gameObject(); }
  void ShowBanner(const std::string& unitName, const std::string& placement, bool isForced) override;
  void HideBanner() override;
  void SetBannerOverlay(bool isBannerShowing);
  // False as long as no overlay object exists; asking does not create one.
  bool showBannerOverlayNow() const;
  void setShowBannerOverlayNow(bool value);
  // The other overloads end here, supplying a null callback, an empty name or isForced = false for
  // what they leave out.
  void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier, bool isForced);
  void ShowInterstitial() { ShowInterstitial(nullptr, std::string(), false); }
  void ShowInterstitial(const std::string& identifier) override { ShowInterstitial(nullptr, identifier, false); }
  void ShowInterstitial(std::function<void()> onAdClosed) {
    ShowInterstitial(std::move(onAdClosed), std::string(), false);
  }
  void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) override {
    ShowInterstitial(std::move(onAdClosed), identifier, false);
  }
  void ShowInterstitial(bool isForced, const std::string& identifier) {
    ShowInterstitial(nullptr, identifier, isForced);
  }
  void ShowInterstitial(bool isForced, std::function<void()> onAdClosed) {
    ShowInterstitial(std::move(onAdClosed), std::string(), isForced);
  }
  void ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier, bool isForced,
                         const std::string& placement, std::function<void()> onShowingError) override;
  void ShowPopupAdsNotReady();

  // ---- flags and checkers
  bool AdsEnabled() const;
  void setAdsEnabled(bool value);
  void DisableAds() { setAdsEnabled(false); }
  void AddAdsAllowChecker(BoolDelegate act);
  bool IsAdsAllowed() const;
  bool isBlockLoading() const { return _isNotReadyDebug; }
  void setIsBlockLoading(bool value);

  // Raised by TriggerPauseForAds and also exposed to the session statistics through SessionSource.
  engine::Event<> onPauseForAds;
  void TriggerPauseForAds();

  static void Log(std::string_view msg);
  // The registered current manager, else this manager singleton.
  static IAdnetworksManager* Current();
  static void setCurrent(IAdnetworksManager& manager);

  void Reflect(engine::FieldVisitor& fields) override;

  // Editor values.
  std::string googleAppId;
  std::string maxSdkKey;
  // Used when Initialize receives no settings. It may be the very object held in
  // _adsSettingsToUse, since the pointer is shared and not cloned.
  std::shared_ptr<AdsSettings> settingsDefault;
  // When true, AwakeSingleton starts initialization itself, with consent passed as true, and does
  // not wait for an initializer link.
  bool autoInitialize = true;
  // Changing the key drops stored choices: the new key has no value yet, so ads read as enabled.
  std::string adsEnabledPlayerPrefString = "ALLINONE_ADS_ENABLED";
  bool isShowBannerOverlay = true;
  // Takes effect only together with isShowBannerOverlay: the overlay is then switched on at awake
  // and HideBanner leaves it on.
  bool isShowBannerOverlayAlways = true;
  bool isMaxDebugging = false;

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void _CheckForceInit();
  void OnMaxSdkInitialized(platform::ads::SdkConfiguration configuration);
  void SetUpAdsBreakScreen(const AdUnitDelayed& unit);
  static engine::Routine _SetConsent(engine::Ref<AdNetworksManager> self, bool consent);
  static engine::Routine _Init(engine::Ref<AdNetworksManager> self);
  static engine::Routine WaitForInit(engine::Ref<AdNetworksManager> self, std::string unitName, std::string placement,
                                     bool isForced);

  // The session statistics read the counters of the settings in force through this.
  class SessionSource final : public Velquiz::IAdsSession {
   public:
    explicit SessionSource(AdNetworksManager& manager) : manager_(manager) {}
    bool hasSettings() override;
    Velquiz::AdsSessionCounters counters() override;
    void countersReset() override;
    // Points into the manager, so it is valid only while the manager lives.
    engine::Event<>* pauseForAds() override { return &manager_.onPauseForAds; }

   private:
    AdNetworksManager& manager_;
  };

  // Null before the first accepted Initialize and after Reset, so each use has to test it.
  std::shared_ptr<AdsSettings> _adsSettingsToUse;
  // Only the reference is stored, so passing a manager still under construction is fine. Declared
  // before sessionLink_, it is destroyed after the link that refers to it.
  SessionSource sessionSource_{*this};
  engine::Slot<Velquiz::IAdsSession>::Installation sessionLink_;
  bool IsInitialized_ = false;
  AdNetworksHelper _helper;
  engine::Ref<AllInOneMainThreadDispatcher> _mainThreadDispatcher;
  engine::Ref<engine::GameObject> _bannerOverlay;
  bool _isLog = true;
  bool _isNotReadyDebug = false;
  std::vector<BoolDelegate> _isAdsAllowed;
  // Kept from the last accepted Initialize for the delayed unit start and for forced repeats.
  bool _gdprConcent = false;
  bool isInitAllowed = false;
  bool isWaitInit = false;
  bool _isMaxInitSubscribed = false;
  engine::ScopedConnection maxInitConnection_;
  float _initTime = 0.0f;

  // Static because Log is; _isLog is the editor value it is copied from.
  static inline bool _isLogging = false;
};

}  // namespace AdNetworks
