/*
 * Connects one rewarded unit to the ad mediation SDK and carries the reward result back to the
 * caller. The displayed event clears _isRewarded, the reward event sets it, and the hidden event
 * answers the caller and then runs the close handling. A show that fails ends in the error
 * callback or in a "no reward" answer. A unit without a valid identifier passes its Show on to the
 * default unit of its kind.
 */
#include "game/ads/MaxAdsRewardedAdUnit.h"

#include <nlohmann/json.hpp>

#include "engine/text/BoolText.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/Placements.h"
#include "platform/ads/AdMediationSdk.h"

namespace AdNetworks {

void MaxAdsRewardedAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitName = "rewarded";
  RewardedAdUnit::Initialize(consent, caller);
  // Such a unit stays without SDK events, but it can still be asked to Show, which then turns to
  // the default unit.
  if (identifier.empty()) {
    Log("No identifier - skip");
    return;
  }
  auto& sdk = platform::ads::AdMediationSdk::current();
  std::weak_ptr<AdUnit> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<MaxAdsRewardedAdUnit>(weak.lock()); };
  auto mine = EventFilter<MaxAdsRewardedAdUnit>(weak);
  sdkEvents_.clear();
  sdkEvents_.add(sdk.OnRewardedAdLoadedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) {
      unit->Log("OnRewardedAdLoadedEvent");
      unit->OnLoaded();
    }
  });
  sdkEvents_.add(sdk.OnRewardedAdLoadFailedEvent, [mine](std::string id, platform::ads::AdError error) {
    if (auto unit = mine(id)) {
      unit->Log("OnRewardedAdLoadFailedEvent");
      unit->setTraceError(error.code, error.message);
      unit->OnLoadingFailed();
    }
  });
  sdkEvents_.add(sdk.OnRewardedAdDisplayedEvent, [mine](std::string id) {
    if (auto unit = mine(id)) {
      unit->Log("OnRewardedAdDisplayedEvent");
      ++unit->counterReward;
      unit->setCounterRewardTotal(unit->counterRewardTotal() + 1);
      // Reset on each display so that a reward earned in an earlier video does not count for this
      // one.
      unit->_isRewarded = false;
      unit->trace("displayed", unit->loadStatus(), nullptr);
    }
  });
  sdkEvents_.add(sdk.OnRewardedAdFailedToDisplayEvent, [mine](std::string id, platform::ads::AdError error) {
    if (auto unit = mine(id)) {
      unit->Log("OnRewardedAdFailedToDisplayEvent code: " + std::to_string(error.code));
      unit->setTraceError(error.code, error.message);
      unit->OnShowFailed();
      // One of two paths answers the caller: the error callback if there is one, otherwise the
      // reward callback with false.
      if (unit->IsHasOnErrorCallback()) {
        unit->Log("ErrorCallback - EXIST.");
        unit->_OnError();
      } else {
        unit->Log("NO ErrorCallback - Invoke&Clear");
        unit->InvokeAndClear(false);
      }
    }
  });
  sdkEvents_.add(sdk.OnRewardedAdHiddenEvent, [mine](std::string id) {
    if (auto unit = mine(id)) {
      unit->Log("OnRewardedAdHiddenEvent");
      // The trace takes _isRewarded as it stands at the close, so a reward shows up here only if
      // its event came before this one.
      unit->trace("hidden", unit->loadStatus(), {{"rewarded", unit->_isRewarded}});
      // The caller is answered before the close handling starts, so _OnClosed runs with the reward
      // callback already dealt with.
      unit->InvokeAndClear();
      unit->_OnClosed();
    }
  });
  sdkEvents_.add(sdk.OnRewardedAdClickedEvent, [self](std::string) {
    // Every rewarded unit counts every click, whatever unit it names.
    if (auto unit = self()) unit->CountClick();
  });
  sdkEvents_.add(sdk.OnRewardedAdReceivedRewardEvent, [self](std::string id, platform::ads::AdReward reward) {
    auto unit = self();
    if (!unit) return;
    // A match means that the reported id contains this unit's identifier, not that the two are
    // equal: "unit_7" accepts both "unit_7" and "unit_7_b".
    const bool matches = id.find(unit->identifier) != std::string::npos;
    unit->Log("Rewarded " + id + "  " + unit->identifier + " " + engine::boolText(matches));
    if (matches) {
      unit->_isRewarded = true;
      unit->trace("reward", unit->loadStatus(), {{"reward", reward.label}, {"amount", reward.amount}});
    }
  });
}

void MaxAdsRewardedAdUnit::Load() {
  if (!isCanLoad()) {
    RetryLoadAfter();
    return;
  }
  // Taken before AdUnit::Load so that the trace gets the status the unit had on entry.
  const LoadStatus before = loadStatus();
  platform::ads::AdMediationSdk::current().LoadRewardedAd(identifier);
  AdUnit::Load();
  trace("load", before, nullptr);
  if (AdNetworksManager* caller = _caller()) {
    caller->helper().ActionDelayedMaxDepends([weak = weak_from_this()] {
      // The queued step does not own the unit, so one that is gone by then, is no longer
      // initialized or has lost its identifier is skipped.
      auto unit = weak.lock();
      if (unit && unit->isInitialized() && !unit->identifier.empty())
        platform::ads::AdMediationSdk::current().LoadRewardedAd(unit->identifier);
    });
  }
}

void MaxAdsRewardedAdUnit::Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) {
  AdNetworksManager* caller = _caller();
  // Permission is checked before the identifier, so a refused request never reaches the default
  // unit.
  if (!caller || !caller->IsAdsAllowed()) {
    Log("MaxRewarded NotAllowed");
    traceRefused("show", "adsAllowed", "MaxRewarded NotAllowed");
    return;
  }
  if (isIdentifierValid()) {
    RewardedAdUnit::Show(std::move(onRewardVideoWatched), isForced);
    return;
  }
  Log("(default_identifier) intervals is OK - show default ads");
  // When this unit is itself the default, calling Show on the result would recurse without end;
  // the comparison with this stops that.
  auto fallback = std::static_pointer_cast<MaxAdsRewardedAdUnit>(defaultUnitOfKind());
  if (!fallback || fallback.get() == this) {
    // The default unit has no identifier either: the caller hears "no reward".
    traceRefused("show", "unit", "no identifier");
    if (onRewardVideoWatched) onRewardVideoWatched(false);
    return;
  }
  // The callback moves along with the request, so the default unit answers the caller from here
  // on.
  fallback->Show(std::move(onRewardVideoWatched), isForced);
}

void MaxAdsRewardedAdUnit::_ShowAds() {
  AdNetworksManager* caller = _caller();
  // Permission is asked for again because this step is separate from Show and the answer may have
  // changed in between. A refusal here neither pauses the game nor marks an ad on screen.
  if (caller && caller->IsAdsAllowed()) {
    _OnAdsShowTrigger();
    caller->TriggerPauseForAds();
    const std::string placement = Placements::Get();
    Log("Show with placements: " + placement);
    // The mark goes before the SDK call so that an event raised inside the call already finds it
    // set.
    markAdOnScreen();
    platform::ads::AdMediationSdk::current().ShowRewardedAd(identifier, placement);
  } else {
    Log("MaxRewarded_ NotAllowed");
    traceRefused("display", "adsAllowed", "MaxRewarded_ NotAllowed");
  }
}

void MaxAdsRewardedAdUnit::_AdsNotShowedHandler() {
  Log("Not showed! OnReward(false)");
  // A video that was not shown still gives the waiting caller an answer, with no reward.
  InvokeAndClear(false);
}

void MaxAdsRewardedAdUnit::Dispose() {
  RewardedAdUnit::Dispose();
  // Dropping the connections ends the handlers' link to the SDK, and a later Initialize builds
  // them anew.
  sdkEvents_.clear();
}

}  // namespace AdNetworks
