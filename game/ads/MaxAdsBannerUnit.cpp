/*
 * Runs one banner view of the ad mediation SDK through its life. Initialize ties the unit to the
 * SDK's banner events, Load queues the creation of the view through the manager's helper, and
 * CreateView makes it when that step is due. The SDK's loaded and load-failed events then drive
 * the unit's load status. That status and _isBannerCreated together keep a second view from being
 * created for the same identifier.
 */
#include "game/ads/MaxAdsBannerUnit.h"

#include <nlohmann/json.hpp>

#include "game/ads/AdNetworksManager.h"
#include "game/ads/Placements.h"

namespace AdNetworks {

platform::ads::BannerPosition MaxAdsBannerUnit::ConvertPosition(Position pos) {
  return pos == Position::Top ? platform::ads::BannerPosition::TopCenter : platform::ads::BannerPosition::BottomCenter;
}

void MaxAdsBannerUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitName = "banner";
  // A unit without an identifier stops before the base Initialize, so it gets neither a manager
  // from this call nor any SDK subscription.
  if (identifier.empty()) return;
  BannerAdUnit::Initialize(consent, caller);
  auto& sdk = platform::ads::AdMediationSdk::current();
  auto mine = EventFilter<MaxAdsBannerUnit>(weak_from_this());
  // Dropping the old connections first keeps a repeated Initialize from handling each event twice.
  sdkEvents_.clear();
  sdkEvents_.add(sdk.OnBannerAdLoadedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) unit->OnLoaded();
  });
  sdkEvents_.add(sdk.OnBannerAdLoadFailedEvent, [mine](std::string id, platform::ads::AdError error) {
    if (auto unit = mine(id)) {
      unit->setTraceError(error.code, error.message);
      unit->OnLoadingFailed();
    }
  });
  sdkEvents_.add(sdk.OnBannerAdClickedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) unit->CountClick();
  });
  sdkEvents_.add(sdk.OnBannerAdExpandedEvent, [](std::string) {});
  sdkEvents_.add(sdk.OnBannerAdCollapsedEvent, [](std::string) {});
  isInitialized = true;
}

void MaxAdsBannerUnit::Load() {
  const LoadStatus reported = loadStatus();
  // Only none and failed go on, so a banner that is loading or loaded keeps its view.
  if (reported != LoadStatus::none && reported != LoadStatus::failed) return;
  if (!isCanLoad()) {
    RetryLoadAfter();
    return;
  }
  // A view left from a failed load must go first, because CreateView returns at once while the
  // flag is set.
  if (_isBannerCreated) {
    platform::ads::AdMediationSdk::current().DestroyBanner(identifier);
    _isBannerCreated = false;
  }
  // CreateView works only from none, so failed is reset here. Two loads queued together both pass
  // this point, but the first CreateView moves the status to loading and the second then stops.
  setLoadStatus(LoadStatus::none);
  if (AdNetworksManager* caller = _caller()) {
    caller->helper().ActionDelayedMaxDepends([weak = weak_from_this()] {
      if (auto unit = std::static_pointer_cast<MaxAdsBannerUnit>(weak.lock())) unit->CreateView();
    });
  }
}

void MaxAdsBannerUnit::CreateView() {
  // Checked again when the deferred request is due: another load may have come first.
  if (_isBannerCreated || _loadStatus != LoadStatus::none || !_caller()) return;
  const LoadStatus before = loadStatus();
  auto& sdk = platform::ads::AdMediationSdk::current();
  sdk.CreateBanner(identifier, position());
  sdk.SetBannerWidth(identifier, 320.0f);
  setLoadStatus(LoadStatus::loading);
  _isBannerCreated = true;
  trace("load", before, nullptr);
}

void MaxAdsBannerUnit::_ShowAds() {
  AdNetworksManager* caller = _caller();
  if (caller && caller->IsAdsAllowed()) {
    BannerAdUnit::_ShowAds();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    auto& sdk = platform::ads::AdMediationSdk::current();
    // The placement is set before ShowBanner, which takes only the identifier.
    sdk.SetBannerPlacement(identifier, placement);
    Log("Show banner");
    sdk.ShowBanner(identifier);
  } else {
    Log("MaxBanner NotAllowed");
    traceRefused("display", "adsAllowed", "MaxBanner NotAllowed");
  }
}

void MaxAdsBannerUnit::_AdsNotShowedHandler() { BannerAdUnit::_AdsNotShowedHandler(); }

void MaxAdsBannerUnit::Hide() {
  // Hiding leaves the view and _isBannerCreated as they are; only Load and Dispose destroy the
  // view.
  BannerAdUnit::Hide();
  if (!identifier.empty()) platform::ads::AdMediationSdk::current().HideBanner(identifier);
}

void MaxAdsBannerUnit::Dispose() {
  BannerAdUnit::Dispose();
  if (identifier.empty()) return;
  sdkEvents_.clear();
  platform::ads::AdMediationSdk::current().DestroyBanner(identifier);
  _isBannerCreated = false;
}

}  // namespace AdNetworks
