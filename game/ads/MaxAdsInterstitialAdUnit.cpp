/*
 * Connects one interstitial unit to the ad mediation SDK. The SDK's initialized event starts the
 * first load from here, and its loaded and failed events feed the unit's load status. Showing
 * pauses the game through the manager before the SDK is asked for the ad, and the hidden event
 * leads to _OnClosed. Both ends of a show share tstamp, which gives the logged time between them.
 */
#include "game/ads/MaxAdsInterstitialAdUnit.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/time/Time.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/Placements.h"
#include "platform/ads/AdMediationSdk.h"

namespace AdNetworks {

void MaxAdsInterstitialAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitName = "interstitial";
  _unitType = AdUnitType::interstitial;
  InterstitialAdUnit::Initialize(consent, caller);
  // The base Initialize has already run here, so a unit without an identifier is set up but hears
  // no SDK event.
  if (identifier.empty()) return;
  auto& sdk = platform::ads::AdMediationSdk::current();
  std::weak_ptr<AdUnit> weak = weak_from_this();
  // The initialized event carries no ad identifier, so its handler takes the unit from the weak
  // pointer; the other handlers go through the filter, which is given the identifier.
  auto self = [weak] { return std::static_pointer_cast<MaxAdsInterstitialAdUnit>(weak.lock()); };
  auto mine = EventFilter<MaxAdsInterstitialAdUnit>(weak);
  sdkEvents_.clear();
  sdkEvents_.add(sdk.OnSdkInitializedEvent, [self](platform::ads::SdkConfiguration) {
    if (auto unit = self()) unit->Load();
  });
  sdkEvents_.add(sdk.OnInterstitialLoadedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) unit->OnLoaded();
  });
  sdkEvents_.add(sdk.OnInterstitialLoadFailedEvent, [mine](std::string id, platform::ads::AdError error) {
    if (auto unit = mine(id)) {
      // The error is stored before the failure handling runs, so that the details are already in
      // place for it.
      unit->setTraceError(error.code, error.message);
      unit->OnLoadingFailed();
    }
  });
  sdkEvents_.add(sdk.OnInterstitialAdFailedToDisplayEvent, [mine](std::string id, platform::ads::AdError error) {
    if (auto unit = mine(id)) {
      unit->setTraceError(error.code, error.message);
      unit->OnShowFailed();
    }
  });
  sdkEvents_.add(sdk.OnInterstitialDisplayedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) unit->trace("displayed", unit->loadStatus(), nullptr);
  });
  sdkEvents_.add(sdk.OnInterstitialClickedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) unit->CountClick();
  });
  // May be raised on the SDK's own thread: the close handling itself goes through the
  // main-thread dispatcher (_OnClosed).
  sdkEvents_.add(sdk.OnInterstitialHiddenEvent, [mine](std::string id) {
    if (auto unit = mine(id)) {
      const float now = engine::Time::time();
      // The delay runs from the tstamp set in _ShowAds: shown at 12 and hidden at 42.5 logs 30.5.
      // The field is overwritten only after it has been logged.
      unit->Log("@@@ HIDDEN ADS AT " + engine::formatNumber(now) + " DELAY " +
                engine::formatNumber(now - unit->tstamp));
      unit->tstamp = now;
      unit->trace("hidden", unit->loadStatus(), nullptr);
      unit->_OnClosed();
    }
  });
}

void MaxAdsInterstitialAdUnit::Load() {
  if (!isCanLoad()) {
    RetryLoadAfter();
    return;
  }
  // Read before AdUnit::Load so that the trace gets the status the unit had on entry.
  const LoadStatus before = loadStatus();
  AdUnit::Load();
  Log("LOAD Inter max");
  trace("load", before, nullptr);
  if (AdNetworksManager* caller = _caller()) {
    // The weak pointer keeps a queued request from holding the unit alive, and the identifier is
    // read when the request runs.
    caller->helper().ActionDelayedMaxDepends([weak = weak_from_this()] {
      auto unit = weak.lock();
      // A unit disposed meanwhile asks for nothing.
      if (unit && unit->isInitialized() && !unit->identifier.empty())
        platform::ads::AdMediationSdk::current().LoadInterstitial(unit->identifier);
    });
  }
}

void MaxAdsInterstitialAdUnit::_ShowAds() {
  AdNetworksManager* caller = _caller();
  if (caller && caller->IsAdsAllowed()) {
    _OnAdsShowTrigger();
    caller->TriggerPauseForAds();
    tstamp = engine::Time::time();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    // Marked before the SDK call, so an event raised during that call finds the mark in place.
    // LoadingScreenPopup stays up while the unit reports an ad on screen; otherwise its safety
    // hide comes after max(4.0, 2.5) + 0.2 = 4.2 seconds with its default values.
    markAdOnScreen();
    platform::ads::AdMediationSdk::current().ShowInterstitial(identifier, placement);
  } else {
    Log("MaxInter NotAllowed");
    traceRefused("display", "adsAllowed", "MaxInter NotAllowed");
  }
}

void MaxAdsInterstitialAdUnit::_AdsNotShowedHandler() { InterstitialAdUnit::_AdsNotShowedHandler(); }

void MaxAdsInterstitialAdUnit::Dispose() {
  // Disconnected first, so no SDK event reaches the unit while the base class takes it down.
  sdkEvents_.clear();
  InterstitialAdUnit::Dispose();
}

}  // namespace AdNetworks
