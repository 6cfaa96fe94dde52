/*
 * Resolves the ads-break screen's timings to numbers and converts them to and from JSON. A timing
 * picks between its local value and a remote one, and the start count is that result rounded to a
 * whole number. Keys absent from the JSON are no error when reading.
 */
#include "game/ads/AdsLoadingScreenTimings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/ads/AdNetworksHelper.h"

namespace AdNetworks {

float AdsLoadingScreenRemoteTiming::timing() const {
  if (!_isRemote) return _timing;
  // The timing's own key wins over the default key; with both empty there is nothing to look up
  // and the local value stands.
  const std::string& key = _keyRemote.empty() ? RemoteKeyDefault : _keyRemote;
  if (key.empty()) return _timing;
  return AdNetworksHelper::GetRemote<float>(key, _timing);
}

// Halves round away from zero: the default 2.5 becomes 3.
int AdsLoadingScreenTimings::startingCount() const { return static_cast<int>(std::lround(_startingCount.timing())); }

void from_json(const nlohmann::json& j, AdsLoadingScreenRemoteTiming& t) {
  t.RemoteKeyDefault = j.value("RemoteKeyDefault", t.RemoteKeyDefault);
  t._timing = j.value("_timing", t._timing);
  t._isRemote = j.value("_isRemote", t._isRemote);
  t._keyRemote = j.value("_keyRemote", t._keyRemote);
}

void to_json(nlohmann::json& j, const AdsLoadingScreenRemoteTiming& t) {
  j = {{"RemoteKeyDefault", t.RemoteKeyDefault},
       {"_timing", t._timing},
       {"_isRemote", t._isRemote},
       {"_keyRemote", t._keyRemote}};
}

void from_json(const nlohmann::json& j, AdsLoadingScreenTimings& t) {
  // A present block is read into a fresh timing, so keys it omits take the struct's defaults, not
  // what t held.
  if (auto it = j.find("_timeToShow"); it != j.end()) t._timeToShow = it->get<AdsLoadingScreenRemoteTiming>();
  if (auto it = j.find("_startingCount"); it != j.end()) t._startingCount = it->get<AdsLoadingScreenRemoteTiming>();
}

void to_json(nlohmann::json& j, const AdsLoadingScreenTimings& t) {
  j = {{"_timeToShow", t._timeToShow}, {"_startingCount", t._startingCount}};
}

}  // namespace AdNetworks
