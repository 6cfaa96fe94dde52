#pragma once

#include "engine/core/Event.h"
#include "engine/core/Slot.h"

namespace Velquiz {

// The per-session counters of the ads layer's banner, interstitial and rewarded collections.
struct AdsSessionCounters {
  int bannerShows = 0, interstitialShows = 0, rewardedShows = 0;
  int bannerClicks = 0, interstitialClicks = 0, rewardedClicks = 0;
  int rewardedRewards = 0;
};

// What the session statistics need from the ads layer (the scene's ads manager installs
// itself; a test may install a stand-in in front of it).
class IAdsSession {
 public:
  virtual ~IAdsSession() = default;
  // The ads layer has ad settings in force (its current ad units).
  virtual bool hasSettings() = 0;
  virtual AdsSessionCounters counters() = 0;
  // Resets the per-process counters of the three collections, keeping the stored totals.
  virtual void countersReset() = 0;
  // The ads layer's own notice that a full-screen ad takes the app to the background; null
  // when it has none.
  virtual engine::Event<>* pauseForAds() { return nullptr; }
};

// Main thread.
struct AdsSessionLink {
  using Counters = AdsSessionCounters;

  static inline constinit engine::Slot<IAdsSession> source;

  // Raised just before a full-screen ad takes the app to the background; the source's own
  // pauseForAds counts too (SessionEndStats listens to both).
  static engine::Event<>& onPauseForAds() {
    static engine::Event<> event;
    return event;
  }
  static void raisePauseForAds() {
    if (onPauseForAds().hasSubscribers()) onPauseForAds().invoke();
  }

  static bool hasSource() { return source.get() != nullptr; }
  // Without an ads layer there are no settings to wait for: counters read zero.
  static bool hasSettings() {
    IAdsSession* ads = source.get();
    return !ads || ads->hasSettings();
  }
  static Counters counters() {
    IAdsSession* ads = source.get();
    return ads ? ads->counters() : Counters{};
  }
  static void countersReset() {
    if (IAdsSession* ads = source.get()) ads->countersReset();
  }
};

}  // namespace Velquiz
