#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace AdNetworks {

class BannerAdUnit;
class InterstitialAdUnit;
class RewardedAdUnit;

// What the game's ad requests go through: the ads manager, or an expansion in front of it.
// An empty name or identifier means the default unit of the kind.
class IAdnetworksManager {
 public:
  virtual ~IAdnetworksManager() = default;
  virtual engine::GameObject& managerGameObject() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowBanner(const std::string& name, const std::string& placement, bool isForced) = 0;
  virtual void ShowInterstitial(const std::string& name) = 0;
  virtual void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) = 0;
  virtual void ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier,
                                 bool isForced, const std::string& placement, std::function<void()> onShowingError) = 0;
  virtual bool IsInterstitialLoaded(const std::string& name) = 0;
  virtual bool IsRewardedVideoReady(const std::string& name) = 0;
  virtual bool RewardedVideoLoaded(const std::string& name) = 0;
  virtual std::shared_ptr<BannerAdUnit> GetBanner(const std::string& name) = 0;
  virtual std::shared_ptr<InterstitialAdUnit> GetInterstitial(const std::string& name) = 0;
  virtual std::shared_ptr<RewardedAdUnit> GetRewardedVideo(const std::string& name) = 0;
};

}  // namespace AdNetworks
