/*
 * Measures elapsed time as the difference between the wall clock now and a kept moment. The
 * readers of start and last-show time go through CheckInit, which fills both moments once per
 * world. The first-launch date lives in player prefs instead and so outlasts the process.
 */
#include "game/ads/AdsIntervals.h"

#include <string>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/foundation/PlayerPrefsManager.h"

namespace AdNetworks {

void AdsIntervals::CheckInit() {
  static bool teardownRegistered = false;
  if (!teardownRegistered) {
    teardownRegistered = true;
    engine::World::addTeardownHook([] { isInitied_ = false; });
  }
  if (isInitied_) return;
  isInitied_ = true;
  // Counts back to the start: if the first read comes 12 seconds in, _initTime lies 12 seconds
  // ago.
  _initTime = engine::WallClock::UtcNow().AddSeconds(-engine::Time::timeAsDouble());
  _lashShowTime = _initTime;
}

void AdsIntervals::OnAdsWatch() { _lashShowTime = engine::WallClock::UtcNow(); }

engine::DateTime AdsIntervals::lastTimeShow() {
  CheckInit();
  return _lashShowTime;
}

double AdsIntervals::secondsAfterLastAds() {
  CheckInit();
  return engine::WallClock::UtcNow().SecondsSince(_lashShowTime);
}

double AdsIntervals::secondsAfterInit() {
  CheckInit();
  return engine::WallClock::UtcNow().SecondsSince(_initTime);
}

double AdsIntervals::secondsAfterFirstLaunch() {
  const engine::DateTime now = engine::WallClock::UtcNow();
  engine::DateTime first;
  const std::string stored = Velquiz::PlayerPrefsManager::GetString(FIRST_LAUNCH_DATE_KEY, "");
  // A date that cannot be parsed is replaced like a missing one, so the count restarts at 0.
  if (stored.empty() || !engine::DateTime::TryParseIso(stored, first)) {
    first = now;
    Velquiz::PlayerPrefsManager::SetString(FIRST_LAUNCH_DATE_KEY, first.ToIsoString());
  }
  return now.SecondsSince(first);
}

}  // namespace AdNetworks
