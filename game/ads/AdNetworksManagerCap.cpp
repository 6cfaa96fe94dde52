/*
 * Stands between callers and the ads manager and decides from stored counters whether a request
 * goes through. SDK events raise a unit's counter: a display for interstitials and rewarded
 * videos, a load for banners. A request resolves the unit name to its SDK identifier, compares the
 * counter with a limit, and is forwarded or refused. Counters sit in preferences under short keys,
 * and a stored list of those keys tells the daily wipe what to delete. Interstitial and rewarded
 * requests run the day check before reading a counter, so a new day is noticed first.
 */
#include "game/ads/AdNetworksManagerCap.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/PrefixedLog.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/text/BoolText.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/ads/AdUnits.h"
#include "game/ads/AdsTrace.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/PlayerPrefsManager.h"
#include "game/foundation/PlayerPrefsManagerCached.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::AdNetworksManagerCap, "AdNetworksManagerCap")

namespace AdNetworks {
namespace {

using Velquiz::PlayerPrefsManager;
using Velquiz::PlayerPrefsManagerCached;

std::string text(int n) { return std::to_string(n); }

// A name that finds no unit gives an empty identifier, which GetCounterKey then maps to
// "cnt_unknown".
template <typename Unit>
std::string identifierOf(const std::shared_ptr<Unit>& unit) {
  return unit ? unit->identifier : std::string();
}

void traceCapRefusal(std::string_view op, std::string_view kind, const std::string& name, const std::string& id,
                     std::string_view reason) {
  AdsTrace::refused(op, kind, name, id, "cap", reason, "");
}

}  // namespace

// ---- counters

std::string AdNetworksManagerCap::GetCounterKey(std::string_view id) {
  // Shorter identifiers have no second character to read, so they share one key.
  if (id.size() < 2) return "cnt_unknown";
  // For example "abcdef" gives "cnt_abfe" and "xy" gives "cnt_xyyx". Identifiers alike in these
  // four characters share a counter.
  std::string key = "cnt_";
  key += id[0];
  key += id[1];
  key += id[id.size() - 1];
  key += id[id.size() - 2];
  return key;
}

// The key is made per identifier: "abcd" reads "adShowCap_abcd". Without a remote value the
// fallback of 999999 leaves the unit practically uncapped.
int AdNetworksManagerCap::GetCapCount(const std::string& id) {
  return AdNetworksHelper::GetRemote<int>(std::string(KEY_CAP_PREFIX) + id, CAP_DEFAULT);
}

int AdNetworksManagerCap::GetCounter(std::string_view id) {
  return PlayerPrefsManagerCached::GetInt(GetCounterKey(id), 0);
}

// The list is read from preferences on the first call and kept in memory afterwards. Callers get a
// reference to the cached list itself, so whoever changes it must also update the stored text, as
// IncrementShowCounter and Wipe do.
std::vector<std::string>& AdNetworksManagerCap::keysCache() {
  if (!_keysCache) {
    // An empty stored list reads as one empty entry, as a split of an empty text does.
    const std::string stored = PlayerPrefsManager::GetString(KEY_KEYSCACHELIST, "");
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = stored.find(',', start);
      keys.push_back(stored.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    _keysCache = std::move(keys);
  }
  return *_keysCache;
}

// Counts one display and returns the new total, this display included. A key seen for the first
// time is put on the stored list before its counter is written, since Wipe deletes only the keys
// it finds there.
int AdNetworksManagerCap::IncrementShowCounter(const std::string& id) {
  const std::string key = GetCounterKey(id);
  auto& keys = keysCache();
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
    keys.push_back(key);
    // A list read from empty text holds one empty entry, so the first key is then stored as
    // ",cnt_abfe" and splits back into the same two entries.
    std::string joined;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i) joined += ",";
      joined += keys[i];
    }
    PlayerPrefsManager::SetString(KEY_KEYSCACHELIST, joined);
    PlayerPrefsManager::Save();
  }
  const int n = PlayerPrefsManagerCached::GetInt(key, 0) + 1;
  PlayerPrefsManagerCached::SetInt(key, n);
  return n;
}

// ---- the daily wipe

int AdNetworksManagerCap::DayOfYear(engine::DateTime utc) {
  const int year = std::stoi(utc.ToIsoString().substr(0, 4));
  const std::int64_t first = engine::DateTime::FromYmdHms(year, 1, 1).Ticks() / engine::DateTime::kTicksPerDay;
  // Dividing ticks by ticks per day drops the time of day. For 1 February at 06:00 the difference
  // is 31 whole days, and adding 1 makes it day 32, with 1 January as day 1.
  return static_cast<int>(utc.Ticks() / engine::DateTime::kTicksPerDay - first) + 1;
}

void AdNetworksManagerCap::ResetCheck() {
  const engine::DateTime now = engine::WallClock::UtcNow();
  // Without a stored wipe time every check would compare today with today and the counters
  // would never be wiped: the first check starts the day.
  if (!PlayerPrefsManager::HasKey(std::string(KEY_LAST_WIPE) + "_dt")) {
    PlayerPrefsManager::SetDateTime(KEY_LAST_WIPE, now);
    PlayerPrefsManager::Save();
  }
  const engine::DateTime lastWipe = PlayerPrefsManager::GetDateTime(KEY_LAST_WIPE, now);
  const int lastDay = DayOfYear(lastWipe);
  const int today = DayOfYear(now);
  Log(text(lastDay) + " != " + text(today));
  // Any difference wipes, not just a later day: over New Year the stored day 365 meets day 1,
  // which a greater-than test would miss.
  if (lastDay != today) Wipe();
}

void AdNetworksManagerCap::Wipe() {
  Log("Wipe");
  auto& keys = keysCache();
  // The counters have to go while the list still names them; only then are the list and its stored
  // text dropped.
  for (const auto& key : keys) PlayerPrefsManager::DeleteKey(key);
  keys.clear();
  PlayerPrefsManager::DeleteKey(KEY_KEYSCACHELIST);
  PlayerPrefsManager::SetDateTime(KEY_LAST_WIPE, engine::WallClock::UtcNow());
  PlayerPrefsManager::Save();
}

// ---- lifecycle

void AdNetworksManagerCap::Start() {
  ResetCheck();
  auto& sdk = platform::ads::AdMediationSdk::current();
  auto self = selfRef<AdNetworksManagerCap>();
  bannerLoaded_ = engine::connect(sdk.OnBannerAdLoadedEvent, weakly(&AdNetworksManagerCap::OnBannerLoaded));
  interShowed_ = engine::connect(sdk.OnInterstitialDisplayedEvent, weakly(&AdNetworksManagerCap::OnInterShowed));
  rewardedShowed_ = engine::connect(sdk.OnRewardedAdDisplayedEvent, weakly(&AdNetworksManagerCap::OnRewardedShowed));
}

void AdNetworksManagerCap::Update() {
  timer += engine::Time::deltaTime();
  if (timer > TIME_CHECK_RESET) {
    timer = 0.0f;
    ResetCheck();
  }
  // A developer aid: the next check wipes.
  if (engine::Input::GetKeyUp(engine::KeyCode::Space))
    PlayerPrefsManager::SetDateTime(KEY_LAST_WIPE, engine::WallClock::UtcNow().AddDays(-1));
}

void AdNetworksManagerCap::OnDestroy() {
  // The SDK connections are dropped before the base teardown, so no event arrives at a
  // half-destroyed component.
  bannerLoaded_.reset();
  interShowed_.reset();
  rewardedShowed_.reset();
  AdnetworksManagerExpansionBase<AdNetworksManagerCap>::OnDestroy();
}

// ---- counted displays

void AdNetworksManagerCap::OnBannerLoaded(const std::string& id) {
  const int n = IncrementShowCounter(id);
  const int cap = GetCapCount(id);
  Log("Banner " + id + " showed " + text(n) + " times! Cap: " + text(cap));
  // The counter already includes this load: with a cap of 3 the third banner stays and the fourth
  // is hidden.
  if (cap < n) {
    Log("Hide banner " + id + " due to its cap! " + text(cap));
    if (auto* m = ad()) m->HideBanner();
  }
}

void AdNetworksManagerCap::OnInterShowed(const std::string& id) {
  const int n = IncrementShowCounter(id);
  Log("Inter " + id + " showed " + text(n) + " times! Cap: " + text(GetCapCount(id)));
}

void AdNetworksManagerCap::OnRewardedShowed(const std::string& id) {
  const int n = IncrementShowCounter(id);
  Log("Rewarded " + id + " showed " + text(n) + " times! Cap: " + text(GetCapCount(id)));
}

// ---- requests

bool AdNetworksManagerCap::managerInitialized() {
  AdNetworksManager* manager = AdNetworksManager::instance();
  return manager && manager->IsInitialized();
}

void AdNetworksManagerCap::ShowBanner(const std::string& identifier, const std::string& placement, bool isForced) {
  if (!managerInitialized()) {
    // Every menu entry asks again: later requests join the waiting retry, the latest
    // arguments winning, so that the retries do not pile up while the manager never starts.
    if (auto waiting = bannerWaiting_.lock()) {
      *waiting = {identifier, placement, isForced};
      return;
    }
    auto request = std::make_shared<BannerRequest>(BannerRequest{identifier, placement, isForced});
    bannerWaiting_ = request;
    // The retry runs after three seconds and calls ShowBanner again, which queues another retry if
    // the manager is still not ready.
    Velquiz::Coroutines::ActionDelayed(
        [self = selfRef<AdNetworksManagerCap>(), request] {
          auto* cap = self.get();
          // A request made since the manager initialized has served it already.
          if (!cap || cap->bannerWaiting_.lock() != request) return;
          // The closure still owns the request, so without this reset ShowBanner, with the manager
          // not ready, would find it waiting, overwrite it and return with no further retry
          // scheduled.
          cap->bannerWaiting_.reset();
          const BannerRequest latest = *request;
          cap->ShowBanner(latest.identifier, latest.placement, latest.isForced);
        },
        3.0f);
    return;
  }
  // This request supersedes one still waiting.
  bannerWaiting_.reset();
  IAdnetworksManager* m = ad();
  if (!m) return;
  const std::string id = identifierOf(m->GetBanner(identifier));
  const int n = GetCounter(id);
  const int cap = GetCapCount(id);
  // The remote cap is only logged at this point; OnBannerLoaded enforces it by hiding the banner.
  if (n >= BANNER_SHOW_LIMIT) {
    Log("Can't show banner " + id + " cuz cap " + text(cap));
    traceCapRefusal("show", "banner", identifier, id, "Can't show banner cuz cap");
    return;
  }
  Log("Showing banner " + id + " with counter " + text(n) + " ... cap: " + text(cap));
  m->ShowBanner(identifier, placement, isForced);
}

void AdNetworksManagerCap::ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier) {
  if (!managerInitialized()) {
    // Unlike a banner, an interstitial is not queued; the identifier is empty because no unit has
    // been looked up yet.
    traceCapRefusal("show", "interstitial", identifier, "", "manager not initialized");
    return;
  }
  ResetCheck();
  IAdnetworksManager* m = ad();
  if (!m) return;
  const std::string id = identifierOf(m->GetInterstitial(identifier));
  const int n = GetCounter(id);
  const int cap = GetCapCount(id);
  // The counter holds past displays only, so a cap of 3 lets counters 0, 1 and 2 through and
  // refuses at 3; a cap of 0 refuses every show.
  if (n < cap) {
    Log("Showing inter " + id + " with counter " + text(n) + " ... cap: " + text(cap));
    if (onAdClosed) {
      m->ShowInterstitial(std::move(onAdClosed), identifier);
    } else {
      m->ShowInterstitial(identifier);
    }
    return;
  }
  Log("Can't show inter " + id + " cuz cap " + text(cap));
  traceCapRefusal("show", "interstitial", identifier, id, "Can't show inter cuz cap");
}

void AdNetworksManagerCap::ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched,
                                             const std::string& identifier, bool /*isForced*/,
                                             const std::string& /*placement*/,
                                             std::function<void()> /*onShowingError*/) {
  if (!managerInitialized()) {
    traceCapRefusal("show", "rewarded_video", identifier, "", "manager not initialized");
    // Reports no reward at once, so the caller is not left waiting for an answer.
    if (onRewardVideoWatched) onRewardVideoWatched(false);
    return;
  }
  ResetCheck();
  IAdnetworksManager* m = ad();
  if (!m) return;
  const std::string id = identifierOf(m->GetRewardedVideo(identifier));
  const int n = GetCounter(id);
  const int cap = GetCapCount(id);
  if (n < cap) {
    Log("Showing rewardedVideo " + id + " with counter " + text(n) + " ... cap: " + text(cap));
    m->ShowRewardedVideo(std::move(onRewardVideoWatched), identifier, false, "", nullptr);
    return;
  }
  Log("Can't show rewarded " + id + " cuz cap " + text(cap));
  traceCapRefusal("show", "rewarded_video", identifier, id, "Can't show rewarded cuz cap");
}

bool AdNetworksManagerCap::IsInterstitialLoaded(const std::string& identifier) {
  if (!managerInitialized()) return false;
  ResetCheck();
  IAdnetworksManager* m = ad();
  if (!m) return false;
  const std::string id = identifierOf(m->GetInterstitial(identifier));
  const int cap = GetCapCount(id);
  // A capped unit answers false even if an ad is loaded, in line with what ShowInterstitial would
  // do.
  if (GetCounter(id) < cap) return m->IsInterstitialLoaded(identifier);
  Log("Inter " + id + " not loaded cuz cap " + text(cap));
  return false;
}

bool AdNetworksManagerCap::RewardedVideoLoaded(const std::string& name) {
  ResetCheck();
  IAdnetworksManager* m = ad();
  auto unit = m ? m->GetRewardedVideo(name) : nullptr;
  // A missing unit answers false here, before any counter is read.
  if (!unit) {
    Log("CANT FOUND UNIT " + name);
    return false;
  }
  const std::string& id = unit->identifier;
  const int cap = GetCapCount(id);
  if (GetCounter(id) < cap) {
    const bool answer = m->RewardedVideoLoaded(name);
    Log(std::string("Rewarded is ") + engine::boolText(answer));
    return answer;
  }
  Log("Rewarded " + id + " not loaded cuz cap " + text(cap));
  return false;
}

void AdNetworksManagerCap::Log(std::string_view message) const {
  static const engine::PrefixedLog log("###ADSCOUNTER ");
  if (isLog) log.log(message);
}

}  // namespace AdNetworks
