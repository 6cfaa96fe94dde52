#include "game/ads/AdsIntervals.h"

#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace AdNetworks {

void AdsIntervals::CheckInit() {
  static bool teardownRegistered = false;
  if (!teardownRegistered) {
    teardownRegistered = true;
    engine::World::addTeardownHook([] { isInitied_ = false; });
  }
  if (isInitied_) return;
  isInitied_ = true;
  _initTime = engine::DateTime::UtcNow().AddSeconds(-engine::Time::timeAsDouble());
  _lashShowTime = _initTime;
}

void AdsIntervals::OnAdsWatch() { _lashShowTime = engine::DateTime::UtcNow(); }

engine::DateTime AdsIntervals::lastTimeShow() {
  CheckInit();
  return _lashShowTime;
}

double AdsIntervals::secondsAfterLastAds() {
  CheckInit();
  return engine::DateTime::UtcNow().SecondsSince(_lashShowTime);
}

double AdsIntervals::secondsAfterInit() {
  CheckInit();
  return engine::DateTime::UtcNow().SecondsSince(_initTime);
}

}  // namespace AdNetworks
