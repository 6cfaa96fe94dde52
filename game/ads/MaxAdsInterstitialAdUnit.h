/*
 * Extends the interstitial unit with SDK subscriptions and a time stamp shared by showing and
 * hiding.
 */
#pragma once

#include "engine/core/Event.h"
#include "game/ads/InterstitialAdUnit.h"

namespace AdNetworks {

// An interstitial bound to the ad mediation SDK.
class MaxAdsInterstitialAdUnit final : public InterstitialAdUnit {
 public:
  using InterstitialAdUnit::Show;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  void Load() override;
  void Dispose() override;

  // Game time of the last show request, then of the hide.
  float tstamp = 0.0f;

 protected:
  void _ShowAds() override;
  void _AdsNotShowedHandler() override;

 private:
  engine::ConnectionBag sdkEvents_;
};

}  // namespace AdNetworks
