#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/ads/AdUnits.h"

namespace AdNetworks {

class AdNetworksManager;

// The ad units in force: banners, interstitials and rewarded videos.
class AdsSettings {
 public:
  AdUnitsBanners& bannerUnits() { return _bannerUnits; }
  AdUnitsInterstitials& interstitialUnits() { return _interstitialUnits; }
  AdUnitsRewardeds& rewardedVideoUnits() { return _rewardedVideoUnits; }
  const AdUnitsBanners& bannerUnits() const { return _bannerUnits; }
  const AdUnitsInterstitials& interstitialUnits() const { return _interstitialUnits; }
  const AdUnitsRewardeds& rewardedVideoUnits() const { return _rewardedVideoUnits; }

  void Initialize(bool GDPRConcent, AdNetworksManager* caller);
  void Dispose();
  bool isNotReadyDebug() const { return _isDebug; }
  void setIsNotReadyDebug(bool value);
  // "b_<default id or 0>_c_<custom count>" for each kind, joined.
  std::string ID() const;

  // Editor data: {"_bannerUnits": ..., "_interstitialUnits": ..., "_rewardedVideoUnits": ...,
  // "_isDebug": false}.
  static std::shared_ptr<AdsSettings> FromJson(const nlohmann::json& fields);
  nlohmann::json ToJson() const;

 private:
  AdUnitsBanners _bannerUnits;
  AdUnitsInterstitials _interstitialUnits;
  AdUnitsRewardeds _rewardedVideoUnits;
  bool _isDebug = false;
};

// A text value of editor data: a string, or {"setting": "/json/pointer"} naming a build
// setting (the SDK identifiers live in assets/settings.json).
std::string AdsSettingsText(const nlohmann::json& value);

}  // namespace AdNetworks
