#pragma once

#include <string_view>

#include "engine/time/DateTime.h"

namespace AdNetworks {

// The process-wide clock of full-screen ads: when the app started and when the last
// full-screen ad was closed. Initialized lazily at the first read. It reads the engine's wall
// clock, so a headless run counts it on the simulated clock.
class AdsIntervals {
 public:
  static constexpr std::string_view FIRST_LAUNCH_DATE_KEY = "FIRST_LAUNCH_DATE";

  static void OnAdsWatch();
  static engine::DateTime lastTimeShow();
  static double secondsAfterLastAds();
  static double secondsAfterInit();
  // Seconds since the first launch, whose date is stored on first use.
  static double secondsAfterFirstLaunch();
  static bool isInitied() { return isInitied_; }

 private:
  static void CheckInit();
  static inline bool isInitied_ = false;
  static inline engine::DateTime _initTime;
  static inline engine::DateTime _lashShowTime;
};

}  // namespace AdNetworks
