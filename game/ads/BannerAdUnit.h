#pragma once

#include "game/ads/AdUnit.h"

namespace AdNetworks {

// A banner: shown at the top or bottom edge, hidden on request, reloaded by the SDK.
class BannerAdUnit : public AdUnit {
 public:
  enum class Position { Top = 0, Bottom = 1 };

  using AdUnit::Show;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  virtual void Hide();

  void ReadFields(const nlohmann::json& fields) override;
  void WriteFields(nlohmann::json& fields) const override;

  Position adPosition = Position::Bottom;
  bool isShowOnLoad = false;

 protected:
  void _ShowAds() override;
  void _AdsNotShowedHandler() override;
};

const char* ToString(BannerAdUnit::Position position);

}  // namespace AdNetworks
