/*
 * Treats banners, interstitials and rewarded videos as one set: set-up, disposal and the debug
 * flag are passed to the three collections in that order. FromJson and ToJson convert the set with
 * the same four keys, and ID() condenses it to a short text. AdsSettingsText stands apart and
 * resolves a single text value, directly or through the build settings.
 */
#include "game/ads/AdsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"

namespace AdNetworks {
namespace {

// A default unit "x1" with two custom units gives "b_x1_c_2"; no units at all give "b_0_c_0".
template <typename Units>
std::string collectionId(const Units& units) {
  const auto& unit = units.adUnit();
  return "b_" + (unit ? unit->identifier : std::string("0")) + "_c_" + std::to_string(units.adUnitsCustom().size());
}

}  // namespace

void AdsSettings::Initialize(bool consent, AdNetworksManager* caller) {
  _bannerUnits.Initialize(consent, caller);
  _interstitialUnits.Initialize(consent, caller);
  _rewardedVideoUnits.Initialize(consent, caller);
}

void AdsSettings::Dispose() {
  _bannerUnits.Dispose();
  _interstitialUnits.Dispose();
  _rewardedVideoUnits.Dispose();
}

void AdsSettings::setIsNotReadyDebug(bool value) {
  _isDebug = value;
  _bannerUnits.setIsNotReadyDebug(value);
  _interstitialUnits.setIsNotReadyDebug(value);
  _rewardedVideoUnits.setIsNotReadyDebug(value);
}

std::string AdsSettings::ID() const {
  // All three parts start with "b_", so only their order tells the kinds apart.
  return collectionId(_bannerUnits) + collectionId(_interstitialUnits) + collectionId(_rewardedVideoUnits);
}

std::shared_ptr<AdsSettings> AdsSettings::FromJson(const nlohmann::json& fields) {
  if (!fields.is_object()) return nullptr;
  auto settings = std::make_shared<AdsSettings>();
  if (auto it = fields.find("_bannerUnits"); it != fields.end()) settings->_bannerUnits.ReadFields(*it);
  if (auto it = fields.find("_interstitialUnits"); it != fields.end()) settings->_interstitialUnits.ReadFields(*it);
  if (auto it = fields.find("_rewardedVideoUnits"); it != fields.end()) settings->_rewardedVideoUnits.ReadFields(*it);
  // Goes through the setter after the three reads, so the flag is passed to collections that are
  // already filled.
  if (fields.value("_isDebug", false)) settings->setIsNotReadyDebug(true);
  return settings;
}

nlohmann::json AdsSettings::ToJson() const {
  return {{"_bannerUnits", _bannerUnits.WriteFields()},
          {"_interstitialUnits", _interstitialUnits.WriteFields()},
          {"_rewardedVideoUnits", _rewardedVideoUnits.WriteFields()},
          {"_isDebug", _isDebug}};
}

std::string AdsSettingsText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object())
    if (auto it = value.find("setting"); it != value.end() && it->is_string())
      return engine::Settings::getString(it->get<std::string>());
  // Numbers, null and objects without a string "setting" end up as empty text.
  return {};
}

}  // namespace AdNetworks
