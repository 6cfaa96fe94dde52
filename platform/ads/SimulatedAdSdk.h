#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/AdSdkSettings.h"
#include "platform/firebase/SdkThread.h"

namespace engine {
class GameObject;
}

namespace platform::ads {

class SimulatedAdSdkDriver;

// An in-process ad mediation SDK for the desktop: loads fill or fail by a seeded draw after a
// latency, full-screen ads and banners are drawn by the engine UI, and the interstitial close
// is raised on the SDK's own thread. All timing is real (unscaled) frame time, stepped once
// per frame by a driver object, so a headless run on the simulated clock is reproducible.
class SimulatedAdSdk final : public AdMediationSdk {
 public:
  enum class Kind { Interstitial, Rewarded };

  explicit SimulatedAdSdk(AdSdkSettings settings);
  ~SimulatedAdSdk() override;

  void SetHasUserConsent(bool consent) override;
  void InitializeSdk() override;
  void ShowMediationDebugger() override;

  void CreateBanner(const std::string& id, BannerPosition position) override;
  void SetBannerWidth(const std::string& id, float width) override;
  void SetBannerPlacement(const std::string& id, const std::string& placement) override;
  void ShowBanner(const std::string& id) override;
  void HideBanner(const std::string& id) override;
  void DestroyBanner(const std::string& id) override;

  void LoadInterstitial(const std::string& id) override;
  void ShowInterstitial(const std::string& id, const std::string& placement) override;
  void LoadRewardedAd(const std::string& id) override;
  void ShowRewardedAd(const std::string& id, const std::string& placement) override;

  // ---- what a person at the window (or a test) does with the ad on screen
  bool fullscreenShowing() const { return static_cast<bool>(fullscreen_); }
  bool canClose() const;
  // The close button (after the countdown) or, for a rewarded ad, closing early.
  void CloseFullscreen();
  void ClickFullscreen();
  void ClickBanner(const std::string& id);
  // Seconds left of the countdown, 0 when the close button shows.
  float countdownLeft() const;
  const std::string& sponsorShown() const;

  // ---- inspection
  const AdSdkSettings& settings() const { return settings_; }
  AdSdkSettings& mutableSettings() { return settings_; }
  bool hasUserConsent() const { return consent_; }
  bool isInitialized() const { return initialized_; }
  int initializeCalls() const { return initializeCalls_; }
  int loadRequests(const std::string& id) const;
  bool bannerShown(const std::string& id) const;
  bool bannerExists(const std::string& id) const;
  std::string bannerPlacement(const std::string& id) const;
  // Makes the next `count` loads of `id` fail.
  void FailNext(const std::string& id, int count);

  // One frame: runs what fell due. Called by the driver.
  void Step(double now);

 private:
  struct Scheduled {
    double due;
    std::uint64_t order;
    std::function<void()> action;
  };
  struct UnitState {
    bool loading = false;
    bool ready = false;
    int failsLeft = 0;
    int loads = 0;
    bool failsSeeded = false;
  };
  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    std::string placement;
    bool shown = false;
    double nextRefresh = 0.0;
    std::uint64_t generation = 0;
    engine::Ref<engine::GameObject> view;
  };
  struct Fullscreen {
    Kind kind;
    std::string id;
    std::string sponsor;
    double shownAt = 0.0;
    double closableAt = 0.0;
    bool rewarded = false;
    bool closing = false;
    double viewerCloseAt = -1.0;
    engine::Ref<engine::GameObject> view;
  };

  void ensureDriver();
  double now() const;
  void after(double seconds, std::function<void()> action);
  void load(Kind kind, const std::string& id);
  void show(Kind kind, const std::string& id);
  void finishLoad(Kind kind, const std::string& id, bool fills);
  void loadBanner(const std::string& id, std::uint64_t generation);
  bool drawFill(UnitState& unit, const std::string& id);
  double drawLatency();
  double draw01();
  void closeNow();
  // Raises the reward of a rewarded video whose countdown has ended, once.
  void rewardIfWatched();
  // Holds the app (focus lost, paused) while a full-screen ad takes the screen and lets it go
  // when the ad gives it back, through the world's engine::AppPauseTracker.
  void raiseAppSignals(bool adOnScreen);
  void raiseInterstitialHidden(const std::string& id);
  void updateFullscreenView();
  void buildFullscreenView(Fullscreen& ad);
  void buildBannerView(const std::string& id, Banner& banner);
  engine::GameObject* layer();
  // A copy of the prefab on the ads layer, active; null when it cannot be made.
  engine::Ref<engine::GameObject> instantiateView(const char* prefab);

  AdSdkSettings settings_;
  std::mt19937_64 random_;
  std::vector<Scheduled> scheduled_;
  std::uint64_t order_ = 0;
  std::map<std::string, UnitState> interstitials_;
  std::map<std::string, UnitState> rewardeds_;
  std::map<std::string, UnitState> bannerLoads_;
  std::map<std::string, Banner> banners_;
  std::unique_ptr<Fullscreen> fullscreen_;
  bool consent_ = false;
  bool initialized_ = false;
  bool initPending_ = false;
  bool appTakenByAd_ = false;
  int initializeCalls_ = 0;
  std::size_t sponsorIndex_ = 0;
  double now_ = 0.0;
  engine::Ref<SimulatedAdSdkDriver> driver_;
  engine::Ref<engine::GameObject> layer_;
  std::shared_ptr<SimulatedAdSdk*> self_;
  // The thread on which the SDK raises the interstitial hidden event.
  firebase::SdkThread thread_;
};

}  // namespace platform::ads
