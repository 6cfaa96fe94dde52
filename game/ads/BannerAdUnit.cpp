/*
 * Holds the network-independent half of a banner: which edge it sits on, whether it shows itself
 * at start, and the state changes around showing and hiding. A derived unit overrides the hooks
 * and also calls these versions, so that the overlay and the status follow the SDK view.
 * Initialize acts on isShowOnLoad once, so the fields have to be read before it runs.
 */
#include "game/ads/BannerAdUnit.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/time/Time.h"
#include "game/ads/AdNetworksManager.h"

namespace AdNetworks {

const char* ToString(BannerAdUnit::Position position) {
  return position == BannerAdUnit::Position::Top ? "Top" : "Bottom";
}

void BannerAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitType = AdUnitType::banner;
  AdUnit::Initialize(consent, caller);
  if (isShowOnLoad) {
    Log("Show banner on load");
    Show(true);
  }
}

void BannerAdUnit::_ShowAds() {
  engine::Log::log("### _caller.SetBannerOverlay(true);");
  if (AdNetworksManager* caller = _caller()) caller->SetBannerOverlay(true);
  _OnAdsShowTrigger();
}

void BannerAdUnit::Hide() {
  const float now = engine::Time::time();
  // Taken before the status can change, so that the trace gets the state the hide started from.
  const LoadStatus before = loadStatus();
  Log("Hide    " + engine::formatNumber(now));
  _timeShowWait = now;
  // Only a banner on screen goes back to loaded; one still loading or failed keeps its
  // status, so that its pending reload still happens.
  if (_loadStatus == LoadStatus::showing) setLoadStatus(LoadStatus::loaded);
  _isNeedToShow = false;
  trace("hide", before, nullptr);
}

void BannerAdUnit::_AdsNotShowedHandler() { Log("not showed!"); }

void BannerAdUnit::ReadFields(const nlohmann::json& fields) {
  AdUnit::ReadFields(fields);
  if (!fields.is_object()) return;
  if (auto it = fields.find("adPosition"); it != fields.end()) {
    // "Top" and 0 select the top edge; another string or integer, such as "top" or 2, selects the
    // bottom. Other JSON types leave the position unchanged.
    if (it->is_string()) adPosition = it->get<std::string>() == "Top" ? Position::Top : Position::Bottom;
    if (it->is_number_integer()) adPosition = it->get<int>() == 0 ? Position::Top : Position::Bottom;
  }
  isShowOnLoad = fields.value("isShowOnLoad", isShowOnLoad);
}

void BannerAdUnit::WriteFields(nlohmann::json& fields) const {
  AdUnit::WriteFields(fields);
  fields["adPosition"] = ToString(adPosition);
  fields["isShowOnLoad"] = isShowOnLoad;
}

}  // namespace AdNetworks
