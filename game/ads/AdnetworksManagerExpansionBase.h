#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdNetworkSelectorExtensionBase.h"

namespace AdNetworks {

// An expansion of the ads manager: every request is forwarded unchanged to the wrapped
// manager unless the expansion has something of its own to do. Marked as the main ads
// controller, it puts itself in front of the game as AdNetworksManager::Current().
template <typename T>
class AdnetworksManagerExpansionBase : public AdNetworkSelectorExtensionBase<T>, public IAdnetworksManager {
 public:
  engine::GameObject& managerGameObject() override { return this->gameObject(); }
  void HideBanner() override {
    if (auto* m = this->ad()) m->HideBanner();
  }
  std::shared_ptr<BannerAdUnit> GetBanner(const std::string& name) override {
    auto* m = this->ad();
    return m ? m->GetBanner(name) : nullptr;
  }
  std::shared_ptr<InterstitialAdUnit> GetInterstitial(const std::string& name) override {
    auto* m = this->ad();
    return m ? m->GetInterstitial(name) : nullptr;
  }
  std::shared_ptr<RewardedAdUnit> GetRewardedVideo(const std::string& name) override {
    auto* m = this->ad();
    return m ? m->GetRewardedVideo(name) : nullptr;
  }
  bool IsInterstitialLoaded(const std::string& name) override {
    auto* m = this->ad();
    return m && m->IsInterstitialLoaded(name);
  }
  bool IsRewardedVideoReady(const std::string& name) override {
    auto* m = this->ad();
    return m && m->IsRewardedVideoReady(name);
  }
  bool RewardedVideoLoaded(const std::string& name) override {
    auto* m = this->ad();
    return m && m->RewardedVideoLoaded(name);
  }
  void ShowBanner(const std::string& name, const std::string& placement, bool isForced) override {
    if (auto* m = this->ad()) m->ShowBanner(name, placement, isForced);
  }
  void ShowInterstitial(const std::string& name) override {
    if (auto* m = this->ad()) m->ShowInterstitial(name);
  }
  void ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) override {
    if (auto* m = this->ad()) m->ShowInterstitial(std::move(onAdClosed), identifier);
  }
  void ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier, bool isForced,
                         const std::string& placement, std::function<void()> onShowingError) override {
    if (auto* m = this->ad())
      m->ShowRewardedVideo(std::move(onRewardVideoWatched), identifier, isForced, placement, std::move(onShowingError));
  }

  void Reflect(engine::FieldVisitor& fields) override {
    AdNetworkSelectorExtensionBase<T>::Reflect(fields);
    fields("isMainAdsController", isMainAdsController);
    fields("isLog", isLog);
  }

  bool isMainAdsController = false;
  bool isLog = true;

 protected:
  // Creation hook: find the wrapped manager, then register in front of it when marked so.
  void AwakeSingleton() override {
    AdNetworkSelectorExtensionBase<T>::_CheckManagerToUse();
    if (isMainAdsController) AdNetworksManager::setCurrent(*this);
  }
};

}  // namespace AdNetworks
