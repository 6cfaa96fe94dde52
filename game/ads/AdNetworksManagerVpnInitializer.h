#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdnetworksInitializerBase.h"

namespace Velquiz {
class VpnCheckerController;
}

namespace AdNetworks {

// First link of the chain: its condition is the VPN gate being open. It also makes the gate
// a condition of every ad load and show.
class AdNetworksManagerVpnInitializer final : public AdnetworksInitializerBase<AdNetworksManagerVpnInitializer> {
 public:
  static bool IsAdsAllowedByVpnChecker();

 protected:
  std::string _typeTargetManager() const override { return "AdNetworksGDPRInitializer"; }
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnVpnTestPass(bool isPassed);
  void Unsubscribe();

  bool _isSubscribed = false;
  engine::Ref<Velquiz::VpnCheckerController> vpn_;
  engine::SubscriptionToken token_ = 0;
};

}  // namespace AdNetworks
