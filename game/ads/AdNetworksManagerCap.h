#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "game/ads/AdnetworksManagerExpansionBase.h"

namespace AdNetworks {

// Daily show caps per SDK ad-unit identifier, in front of the ads manager: it counts every
// display (and every banner load) of today, refuses shows once a unit reached its remote
// cap, and wipes the counters when the UTC day of the year changes.
class AdNetworksManagerCap final : public AdnetworksManagerExpansionBase<AdNetworksManagerCap> {
 public:
  static constexpr int CAP_DEFAULT = 999999;
  static constexpr float TIME_CHECK_RESET = 120.0f;
  // A banner is never shown again once its counter reaches this, whatever the remote cap.
  static constexpr int BANNER_SHOW_LIMIT = 999;
  static constexpr std::string_view KEY_KEYSCACHELIST = "adnmc_keys";
  static constexpr std::string_view KEY_LAST_WIPE = "adnmc_time";
  static constexpr std::string_view KEY_CAP_PREFIX = "adShowCap_";

  void ShowBanner(const std::string& identifier, const std::string& placement, bool isForced) override;
  void ShowInterstitial(const std::string& identifier) override { ShowInterstitial(nullptr, identifier); }
  void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) override;
  void ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier, bool isForced,
                         const std::string& placement, std::function<void()> onShowingError) override;
  bool IsInterstitialLoaded(const std::string& identifier) override;
  bool IsRewardedVideoReady(const std::string& name) override { return RewardedVideoLoaded(name); }
  bool RewardedVideoLoaded(const std::string& name) override;

  // "cnt_" and the identifier's first, second, last and second-to-last characters.
  static std::string GetCounterKey(std::string_view id);
  static int GetCapCount(const std::string& id);
  static int GetCounter(std::string_view id);
  int IncrementShowCounter(const std::string& id);
  void ResetCheck();
  void Wipe();
  // Day of the year (1 to 366) of a UTC date-time.
  static int DayOfYear(engine::DateTime utc);

  void OnBannerLoaded(const std::string& id);
  void OnInterShowed(const std::string& id);
  void OnRewardedShowed(const std::string& id);

  float timer = 0.0f;

 protected:
  std::string_view _typeTargetManager() const override { return "AdNetworksManager"; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A banner request made before the manager initialized, waiting for its next retry.
  struct BannerRequest {
    std::string identifier;
    std::string placement;
    bool isForced = false;
  };

  static bool managerInitialized();
  std::vector<std::string>& keysCache();
  void Log(std::string_view message) const;

  std::optional<std::vector<std::string>> _keysCache;
  // The one retry that waits for the manager; the retry's closure owns it, so a retry that is
  // dropped unrun (its host destroyed) leaves none waiting.
  std::weak_ptr<BannerRequest> bannerWaiting_;
  engine::ScopedConnection bannerLoaded_;
  engine::ScopedConnection interShowed_;
  engine::ScopedConnection rewardedShowed_;
};

}  // namespace AdNetworks
