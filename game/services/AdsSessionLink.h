#pragma once

#include <functional>

#include "engine/core/Event.h"

namespace Velquiz {

// What the session statistics need from the ads layer: by default the scene's
// AdNetworks::AdNetworksManager (its settings in force and their three collections); a test
// or another ads layer may register a Source instead. Main thread.
class AdsSessionLink {
 public:
  struct Counters {
    int bannerShows = 0, interstitialShows = 0, rewardedShows = 0;
    int bannerClicks = 0, interstitialClicks = 0, rewardedClicks = 0;
    int rewardedRewards = 0;
  };

  struct Source {
    // The manager has ad settings in force (its current ad units).
    std::function<bool()> hasSettings;
    // The per-session counters of its banner, interstitial and rewarded collections.
    std::function<Counters()> counters;
    // Resets the per-process counters of the three collections, keeping the stored totals.
    std::function<void()> countersReset;
  };

  // Raised just before a full-screen ad takes the app to the background; the scene's ads
  // manager's own onPauseForAds counts too (SessionEndStats listens to both).
  static engine::Event<>& onPauseForAds();
  static void raisePauseForAds();

  static void setSource(Source source);
  static void clearSource();
  static bool hasSource();
  // Without an ads layer there are no settings to wait for: counters read zero.
  static bool hasSettings();
  static Counters counters();
  static void countersReset();
};

}  // namespace Velquiz
