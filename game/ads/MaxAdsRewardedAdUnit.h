#pragma once

#include "engine/core/Event.h"
#include "game/ads/RewardedAdUnit.h"

namespace AdNetworks {

// A rewarded video bound to the ad mediation SDK.
class MaxAdsRewardedAdUnit final : public RewardedAdUnit {
 public:
  using RewardedAdUnit::Show;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  void Load() override;
  void Dispose() override;
  void Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) override;

 protected:
  void _ShowAds() override;
  void _AdsNotShowedHandler() override;

 private:
  engine::ConnectionBag sdkEvents_;
};

}  // namespace AdNetworks
