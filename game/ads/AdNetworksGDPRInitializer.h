#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdnetworksInitializerBase.h"

namespace Velquiz {
class GDPRConsent;
}

namespace AdNetworks {

// Second link: its condition is the user's ads consent answer, which it passes on in place of
// the consent it was given.
class AdNetworksGDPRInitializer final : public AdnetworksInitializerBase<AdNetworksGDPRInitializer> {
 public:
  void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) override;
  void Initialize(bool GDPRConsent) override;
  bool isConsent() const { return _isConsent; }

 protected:
  std::string _typeTargetManager() const override { return "AdnetworksAppdependentInitializer"; }
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnGdprConsent(bool isConsent);
  void ForceConsentIfNeeded();

  bool _isConsent = false;
  engine::Ref<Velquiz::GDPRConsent> consent_;
  engine::SubscriptionToken token_ = 0;
};

}  // namespace AdNetworks
