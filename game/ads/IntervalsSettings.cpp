/*
 * Decides whether enough time has passed for another interstitial. A rule turns its fields into
 * two delays, each possibly overridden by a remote value, and picks one by whether an ad was
 * already shown. That flag is static, so showing through one unit changes the delay for the others
 * too.
 */
#include "game/ads/IntervalsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/json/NumberText.h"
#include "engine/scene/World.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/AdsIntervals.h"

namespace AdNetworks {

RemoteInterval::RemoteInterval(std::string remoteKeyDefault, bool remote, std::string keyCustom, float delaySet)
    : delay(delaySet),
      isRemote(remote),
      remoteKeyCustom(std::move(keyCustom)),
      remote_key_default(std::move(remoteKeyDefault)) {}

float RemoteInterval::Delay() const {
  // The local delay stands until remote values have arrived, and also serves as the fallback for
  // the remote lookup.
  if (!isRemote || !AdNetworksHelper::IsRemoteUpdated()) return delay;
  return AdNetworksHelper::GetRemote<float>(remoteDelayKeyCurrent(), delay);
}

bool IntervalsSetting::isShowedOnce() { return IntervalsSettings::isShowedOnce(); }

float IntervalsSetting::DelayCurrent() {
  // The fields are copied on first use, so changing them afterwards has no effect on this object's
  // delays.
  if (!isInited) {
    _intervalNormal.emplace(std::string(KEY_REMOTE_INTER_DELAY), isRemote, remoteKeyCustom, delayBetweenAds);
    _intervalFirst.emplace(std::string(KEY_REMOTE_INTER_DELAY_FIRST), isRemoteFirst, remoteKeyFirstCustom, delayFirst);
    isInited = true;
  }
  if (!isShowedOnce()) {
    const float first = _intervalFirst->Delay();
    // A negative first delay means there is none: with first -1 and normal 30 the result is 30,
    // while first 0 gives 0 and allows an ad at once.
    if (first >= 0.0f) {
      AdNetworksManager::Log("delay0 " + engine::formatNumber(first));
      return first;
    }
    const float normal = _intervalNormal->Delay();
    AdNetworksManager::Log("delay1+ " + engine::formatNumber(normal));
    return normal;
  }
  return _intervalNormal->Delay();
}

bool IntervalsSetting::isAllowedToShow() {
  const double d = DelayCurrent();
  // Both clocks must reach the delay: with 30, an ad is refused 20 seconds after initialization
  // even if the last one was 40 seconds ago.
  return AdsIntervals::secondsAfterLastAds() >= d && AdsIntervals::secondsAfterInit() >= d;
}

bool IntervalsSettings::isShowedOnce() {
  static bool teardownRegistered = false;
  if (!teardownRegistered) {
    teardownRegistered = true;
    // Clears the flag at world teardown, so the next world starts with the first delay again.
    engine::World::addTeardownHook([] { isShowedOnce_ = false; });
  }
  return isShowedOnce_;
}

void IntervalsSettings::SetAdsShowed() {
  AdNetworksManager::Log("###### SET ADS SHOWED");
  // Called for its side effect: the teardown hook is registered before the flag is first set.
  isShowedOnce();
  isShowedOnce_ = true;
}

void from_json(const nlohmann::json& j, IntervalsSetting& s) {
  s.delayBetweenAds = j.value("delayBetweenAds", s.delayBetweenAds);
  s.isRemote = j.value("isRemote", s.isRemote);
  s.remoteKeyCustom = j.value("remoteKeyCustom", s.remoteKeyCustom);
  s.delayFirst = j.value("delayFirst", s.delayFirst);
  s.isRemoteFirst = j.value("isRemoteFirst", s.isRemoteFirst);
  s.remoteKeyFirstCustom = j.value("remoteKeyFirstCustom", s.remoteKeyFirstCustom);
}

void to_json(nlohmann::json& j, const IntervalsSetting& s) {
  j = {{"delayBetweenAds", s.delayBetweenAds}, {"isRemote", s.isRemote},
       {"remoteKeyCustom", s.remoteKeyCustom}, {"delayFirst", s.delayFirst},
       {"isRemoteFirst", s.isRemoteFirst},     {"remoteKeyFirstCustom", s.remoteKeyFirstCustom}};
}

}  // namespace AdNetworks
