/*
 * Puts the ads-break screen between a show request and a full-screen ad. Show hands the installed
 * screen two callbacks, one that displays the ad and one that reports the refusal, and _OnClosed
 * ends the screen's request once the ad is over. With no screen installed, the base class handles
 * the show directly.
 */
#include "game/ads/AdUnitDelayed.h"

#include <nlohmann/json.hpp>

#include "game/ads/AdsBreakScreen.h"
#include "game/ads/AdsIntervals.h"

namespace AdNetworks {

void AdUnitDelayed::Initialize(bool consent, AdNetworksManager* caller) { AdUnit::Initialize(consent, caller); }

void AdUnitDelayed::Show(bool isForced) {
  IAdsBreakScreen* screen = AdsBreakScreen::slot.get();
  if (!screen) {
    AdUnit::Show(isForced);
    return;
  }
  // A forced request reaches the screen even when the unit is not loaded yet; onFail covers an ad
  // still missing after the countdown.
  if (isForced || IsLoaded()) {
    Log("Show with spinner...");
    // The callbacks wait out the countdown, so they hold the unit weakly and do nothing if it is
    // gone.
    std::weak_ptr<AdUnit> weak = weak_from_this();
    auto onShow = [weak] {
      auto unit = std::static_pointer_cast<AdUnitDelayed>(weak.lock());
      if (!unit) return;
      // Read before the status changes, so the trace shows where the unit started from.
      const LoadStatus before = unit->loadStatus();
      unit->Log("SHOW AFTER spinner");
      unit->setLoadStatus(LoadStatus::showing);
      unit->_ShowAds();
      unit->trace("show", before, nullptr);
    };
    auto onFail = [weak] {
      auto unit = std::static_pointer_cast<AdUnitDelayed>(weak.lock());
      if (!unit) return;
      unit->Log("Can't show AFTER spinner");
      unit->traceRefused("show", "adsBreakScreen", "not loaded after the countdown");
      unit->_AdsNotShowedHandler();
    };
    screen->Show(shared_from_this(), std::move(onShow), std::move(onFail));
    return;
  }
  Log("Can't show with spinner (not loaded)");
  traceRefused("show", "unit", "not loaded");
  _AdsNotShowedHandler();
}

void AdUnitDelayed::_OnClosed() {
  Log("_Closed! (add cooldown) HideSpinner");
  AdsBreakScreen::HideIfExists(this);
  // Stamps the close time before the base handler runs, so code called from there already counts
  // from this ad.
  AdsIntervals::OnAdsWatch();
  AdUnit::_OnClosed();
}

void AdUnitDelayed::ReadFields(const nlohmann::json& fields) {
  AdUnit::ReadFields(fields);
  // value() throws on JSON that is not an object, so such data stops here; below, a missing key
  // keeps the current value.
  if (!fields.is_object()) return;
  _isShowAdsBreakPopup = fields.value("_isShowAdsBreakPopup", _isShowAdsBreakPopup);
  _isAdsBreakCustomTimings = fields.value("_isAdsBreakCustomTimings", _isAdsBreakCustomTimings);
  if (auto it = fields.find("_adsBreakTimings"); it != fields.end() && it->is_object())
    _adsBreakTimings = it->get<AdsLoadingScreenTimings>();
}

void AdUnitDelayed::WriteFields(nlohmann::json& fields) const {
  AdUnit::WriteFields(fields);
  fields["_isShowAdsBreakPopup"] = _isShowAdsBreakPopup;
  fields["_isAdsBreakCustomTimings"] = _isAdsBreakCustomTimings;
  fields["_adsBreakTimings"] = _adsBreakTimings;
}

}  // namespace AdNetworks
