/*
 * Binds the shared banner behaviour to the SDK's banner view, with the view's creation split from
 * Load so that it can be deferred.
 */
#pragma once

#include "engine/core/Event.h"
#include "game/ads/BannerAdUnit.h"
#include "platform/ads/AdMediationSdk.h"

namespace AdNetworks {

// A banner bound to the ad mediation SDK's banner view.
class MaxAdsBannerUnit final : public BannerAdUnit {
 public:
  using BannerAdUnit::Show;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  void Load() override;
  void Dispose() override;
  void Hide() override;

  platform::ads::BannerPosition position() const { return ConvertPosition(adPosition); }
  static platform::ads::BannerPosition ConvertPosition(Position pos);

  bool isInitialized = false;

 protected:
  void _ShowAds() override;
  void _AdsNotShowedHandler() override;

 private:
  void CreateView();
  // True from CreateView until Load or Dispose destroys the view; CreateView does nothing while it
  // is set.
  bool _isBannerCreated = false;
  engine::ConnectionBag sdkEvents_;
};

}  // namespace AdNetworks
