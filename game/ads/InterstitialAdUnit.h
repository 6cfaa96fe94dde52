/*
 * The shorter Show overloads end in the three-argument one, which decides on the interval rule and
 * keeps the close callback.
 */
#pragma once

#include <functional>

#include "game/ads/AdUnitDelayed.h"
#include "game/ads/IntervalsSettings.h"

namespace AdNetworks {

// An interstitial: shown only when its interval rule allows, with a close callback.
class InterstitialAdUnit : public AdUnitDelayed {
 public:
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  virtual void Show(std::function<void()> onClosed, bool isForced, bool isSkipTimerCheck);
  void Show() override;
  void Show(bool isForced) override;
  void Show(std::function<void()> onClosed) { Show(std::move(onClosed), false, false); }

  bool IsReady();
  bool IsShowAllowed() { return intervals.isAdsAllowed(); }
  float GetDelayCurrent() { return intervals.DelayCurrent(); }

  void ReadFields(const nlohmann::json& fields) override;
  void WriteFields(nlohmann::json& fields) const override;

  IntervalsSettings intervals;

 protected:
  void _OnClosed() override;
  void _OnAdsShowTrigger() override;
  void _AdsNotShowedHandler() override;

  // Set by an accepted Show and taken out when the queued close step runs; a further accepted Show
  // replaces it.
  std::function<void()> _onClosedCurrent;
  // Rewritten by each three-argument Show; while true, the display itself does not mark an ad as
  // shown.
  bool _isSkipTimeCheck = false;
};

}  // namespace AdNetworks
