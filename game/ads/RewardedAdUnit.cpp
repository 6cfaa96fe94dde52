/*
 * Carries one reward result from a showing to whoever waits for it. Show stores the caller's
 * callback and clears the reward flag; when the ad closes, the flag goes to that callback and then
 * to the event's subscribers. An error drops both callback and flag instead.
 */
#include "game/ads/RewardedAdUnit.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/text/BoolText.h"

namespace AdNetworks {

void RewardedAdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  _unitType = AdUnitType::rewarded_video;
  AdUnitDelayed::Initialize(consent, caller);
}

void RewardedAdUnit::Show(std::function<void(bool)> onRewardVideoWatched, bool isForced) {
  _onRewardVideoWatchedCurrent = std::move(onRewardVideoWatched);
  Show(isForced);
}

void RewardedAdUnit::Show(bool /*isForced*/) {
  _isRewarded = false;
  AdUnitDelayed::Show(true);
}

void RewardedAdUnit::Show() { AdUnitDelayed::Show(true); }

void RewardedAdUnit::InvokeAndClear() {
  Log(std::string("!! InvokeAndClear  ") + engine::boolText(_isRewarded));
  const bool rewarded = _isRewarded;
  // The callback is moved out and the flag cleared before the call, so a callback that starts
  // another showing keeps what it stores, and a second close finds no callback to run twice.
  auto current = std::exchange(_onRewardVideoWatchedCurrent, nullptr);
  _isRewarded = false;
  if (current) {
    Log("INVOKE ");
    current(rewarded);
  }
  if (OnRewardVideoWatched.hasSubscribers()) OnRewardVideoWatched.invoke(rewarded);
}

void RewardedAdUnit::InvokeAndClear(bool isReward) {
  _isRewarded = isReward;
  InvokeAndClear();
}

void RewardedAdUnit::_OnError() {
  auto onError = std::exchange(_onError, nullptr);
  // Dropped without a call: a failed showing is reported through _onError alone, not as a false
  // reward.
  _onRewardVideoWatchedCurrent = nullptr;
  _isRewarded = false;
  if (onError) onError();
}

void RewardedAdUnit::_OnClosed() {
  InvokeAndClear();
  AdUnitDelayed::_OnClosed();
}

int RewardedAdUnit::counterRewardTotal() const {
  return engine::PreferenceStore::instance().getInt(GetAdUnitPrefsIdentifier("rew"), 0);
}

void RewardedAdUnit::setCounterRewardTotal(int value) {
  engine::PreferenceStore::instance().setInt(GetAdUnitPrefsIdentifier("rew"), value);
  Log("rew++  " + std::to_string(counterReward));
}

void RewardedAdUnit::CountersReset(bool isTotal) {
  AdUnitDelayed::CountersReset(isTotal);
  if (isTotal) {
    setCounterRewardTotal(0);
  } else {
    counterReward = 0;
  }
}

}  // namespace AdNetworks
